// The open dialog headless: the read-out and preview of the selected file, read
// in the background (the newest selection winning), the frame strip of
// multi-image files, files that are not pictures, and multiple selection.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "BitmapImage.h"
#include "FileDialogParts.h"
#include "ImagePreviewPane.h"
#include "ImageView.h"
#include "MultiFrameFixtures.h"
#include "OpenImageDialog.h"
#include "TempDir.h"

namespace tovrin {
namespace {

namespace ff = framefixtures;
using test::TempDir;

// Generous: the reads are small, but the machine may be busy.
constexpr int kWaitMs = 20000;

struct OpenFixture {
    TempDir dir;
    TOpenImageDialog dialog;
    QString png, tif, gif, dxf, junk;

    OpenFixture() {
        png = Write("photo.png", ff::EncodePng(30, 20, PNG_COLOR_TYPE_RGB, 8, 3780));
        tif = QString::fromStdString(dir / "pages.tif");
        ff::WriteTiff(tif.toStdString(), {{20, 10, false, Rgb{255, 0, 0}, 72},
                                          {12, 6, true, Rgb{0, 0, 0}, 72},
                                          {8, 8, false, Rgb{0, 0, 255}, 72}});
        gif = Write("anim.gif",
                    ff::EncodeGif(16, 16, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                  {{0, 0, 16, 16, 1}, {0, 0, 8, 8, 2}, {4, 4, 8, 8, 3}}));
        dxf = QString::fromStdString(dir / "plan.dxf");
        std::filesystem::copy_file(std::string(TOVRIN_SAMPLES_DIR) + "/sample.dxf",
                                   dxf.toStdString());
        junk = Write("junk.tga", {1, 2, 3});
        dialog.setDirectory(QString::fromStdString(dir.str()));
    }
    QString Write(const char* name, const std::vector<uint8_t>& bytes) {
        ff::WriteBytes(dir / name, bytes);
        return QString::fromStdString(dir / name);
    }
    // Shows the file's preview and waits until it is in place.
    void Show(const QString& path) {
        QSignalSpy shown(&dialog, &TOpenImageDialog::PreviewShown);
        dialog.ShowFile(path);
        while (!ContainsPath(shown, path)) ASSERT_TRUE(shown.wait(kWaitMs)) << path.toStdString();
    }
    static bool ContainsPath(const QSignalSpy& spy, const QString& path) {
        for (const QList<QVariant>& args : spy)
            if (args.at(0).toString() == path) return true;
        return false;
    }
    TImagePreviewPane* Pane() const { return dialog.PreviewPane(); }
};

TEST(OpenImageDialog, ReadOutAndPreviewOfTheSelectedPicture) {
    OpenFixture f;
    f.dialog.show();
    f.Show(f.png);
    const QStringList lines = f.dialog.InfoLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("30 x 20 pixel"));
    EXPECT_EQ(lines[1], QStringLiteral("96 x 96 dpi"));
    EXPECT_EQ(lines[2], QStringLiteral("16777216 Colors (24 bit)"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("File: "))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("   Mem: 1 Kb"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Portable Network Graphics"));
    EXPECT_EQ(f.Pane()->ReadoutLabel()->text(), lines.join(QLatin1Char('\n')));
    const Bitmap& shown = f.Pane()->View()->Bitmap();
    EXPECT_EQ(shown.width(), 30);
    EXPECT_EQ(shown.height(), 20);
    EXPECT_FALSE(f.Pane()->Loading());
    EXPECT_EQ(f.Pane()->cursor().shape(), Qt::ArrowCursor) << "busy cursor left behind";
    EXPECT_EQ(f.Pane()->FrameCount(), 0) << "a single picture has no strip";
}

TEST(OpenImageDialog, WithoutPreviewOnlyTheReadOut) {
    OpenFixture f;
    f.dialog.SetPreviewChecked(false);
    f.dialog.show();
    f.Show(f.gif);
    EXPECT_EQ(f.dialog.InfoLines().value(0), QStringLiteral("16 x 16 pixel , 3 frames"));
    EXPECT_FALSE(f.Pane()->HasPicture());
    EXPECT_EQ(f.Pane()->FrameCount(), 0);
    EXPECT_FALSE(f.Pane()->View()->isVisible());
    // Checking the box reads the picture of the file already selected.
    QSignalSpy shown(&f.dialog, &TOpenImageDialog::PreviewShown);
    f.dialog.PreviewBox()->click();
    ASSERT_TRUE(shown.wait(kWaitMs));
    EXPECT_TRUE(f.Pane()->HasPicture());
    EXPECT_EQ(f.Pane()->FrameCount(), 3);
}

TEST(OpenImageDialog, MultiPageTiffShowsItsPagesAsAStrip) {
    OpenFixture f;
    f.dialog.show();
    f.Show(f.tif);
    EXPECT_EQ(f.dialog.InfoLines().value(0), QStringLiteral("20 x 10 pixel , 3 frames"));
    TImagePreviewPane* pane = f.Pane();
    ASSERT_EQ(pane->FrameCount(), 3);
    EXPECT_EQ(pane->Strip()->count(), 3);
    EXPECT_TRUE(pane->Strip()->isVisible());
    EXPECT_TRUE(pane->PlayButton()->isEnabled());
    EXPECT_EQ(pane->View()->Bitmap().width(), 20);

    // The play button's steps go through the pages and wrap round.
    const int widths[] = {12, 8, 20};
    for (int w : widths) {
        pane->StepFrame();
        EXPECT_EQ(pane->View()->Bitmap().width(), w);
        EXPECT_EQ(pane->Strip()->currentRow(), pane->CurrentFrame());
    }
    // A click on a thumbnail shows its page.
    pane->Strip()->setCurrentRow(2);
    EXPECT_EQ(pane->View()->Bitmap().width(), 8);
    // Play starts and stops from the button.
    QTest::mouseClick(pane->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(pane->Playing());
    QTest::mouseClick(pane->PlayButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->Playing());
}

TEST(OpenImageDialog, FilesThatAreNotPicturesLeaveThePaneBlank) {
    OpenFixture f;
    f.dialog.show();
    const QString cases[] = {f.dxf, f.junk, QString::fromStdString(f.dir / "missing.png"),
                             QString::fromStdString(f.dir.str())};
    for (const QString& path : cases) {
        f.Show(f.png);  // something on show first, which must go
        ASSERT_TRUE(f.Pane()->HasPicture());
        f.Show(path);
        EXPECT_TRUE(f.dialog.InfoLines().isEmpty()) << path.toStdString();
        EXPECT_FALSE(f.Pane()->HasPicture()) << path.toStdString();
        EXPECT_EQ(f.Pane()->FrameCount(), 0);
        EXPECT_TRUE(f.Pane()->ReadoutLabel()->text().isEmpty());
    }
}

TEST(OpenImageDialog, NewestSelectionWins) {
    OpenFixture f;
    // Large enough to be still loading when the next selection comes, and to
    // show the progress bar.
    const QString big = f.Write("big.png", ff::EncodePng(1200, 1000, PNG_COLOR_TYPE_RGB, 8));
    ASSERT_GE(QFileInfo(big).size(), TOpenImageDialog::kProgressBarBytes);
    f.dialog.show();
    QSignalSpy shown(&f.dialog, &TOpenImageDialog::PreviewShown);
    f.dialog.ShowFile(big);
    EXPECT_TRUE(f.Pane()->ProgressBar()->isVisible());
    EXPECT_EQ(f.Pane()->cursor().shape(), Qt::BusyCursor);
    f.dialog.ShowFile(f.gif);
    EXPECT_FALSE(f.Pane()->ProgressBar()->isVisible()) << "a small file shows no progress bar";
    while (!OpenFixture::ContainsPath(shown, f.gif)) ASSERT_TRUE(shown.wait(kWaitMs));
    // The older selection's result, read before or never, was not shown.
    EXPECT_FALSE(OpenFixture::ContainsPath(shown, big));
    EXPECT_EQ(f.dialog.InfoLines().value(0), QStringLiteral("16 x 16 pixel , 3 frames"));
    EXPECT_EQ(f.Pane()->View()->Bitmap().width(), 16);
}

TEST(OpenImageDialog, ClickingOrTypingAFileShowsIt) {
    OpenFixture f;
    f.dialog.show();
    QSignalSpy shown(&f.dialog, &TOpenImageDialog::PreviewShown);

    // A click on the file in the list (once the folder has been listed).
    auto* list = f.dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    QModelIndex item;
    for (int tries = 0; !item.isValid() && tries < 400; ++tries) {
        const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
        const QModelIndexList found =
            first.isValid() ? list->model()->match(first, Qt::DisplayRole,
                                                   QStringLiteral("photo.png"), 1, Qt::MatchExactly)
                            : QModelIndexList();
        if (!found.isEmpty())
            item = found.first();
        else
            QTest::qWait(50);
    }
    ASSERT_TRUE(item.isValid()) << "the folder was never listed";
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    while (!OpenFixture::ContainsPath(shown, f.png)) ASSERT_TRUE(shown.wait(kWaitMs));
    EXPECT_EQ(f.dialog.InfoLines().value(4), QStringLiteral("Portable Network Graphics"));

    // Typing another file's name.
    QLineEdit* name = FileNameEdit(&f.dialog);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("anim.gif"));
    while (!OpenFixture::ContainsPath(shown, f.gif)) ASSERT_TRUE(shown.wait(kWaitMs));
    EXPECT_EQ(f.dialog.ShownFile(), f.gif);
    EXPECT_EQ(f.dialog.InfoLines().value(4), QStringLiteral("CompuServe Bitmap"));
}

TEST(OpenImageDialog, MultipleSelectionReturnsEveryFile) {
    OpenFixture f;
    f.dialog.SetMultiSelect(true);
    f.dialog.show();
    FileNameEdit(&f.dialog)->setText(QStringLiteral("\"photo.png\" \"anim.gif\""));
    f.dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Open)
        ->click();
    ASSERT_EQ(f.dialog.result(), QDialog::Accepted);
    QStringList files = f.dialog.selectedFiles();
    files.sort();
    EXPECT_EQ(files, (QStringList{f.gif, f.png}));
}

TEST(OpenImageDialog, FilterEntriesShowTheirDescriptions) {
    TOpenImageDialog dialog;
    dialog.SetFilter(
        QStringLiteral("All graphics|*.dxf;*.png|Drawing Interchange Format (DXF)|*.dxf"));
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{QStringLiteral("All graphics (*.dxf *.png)"),
                           QStringLiteral("Drawing Interchange Format (DXF) (*.dxf)")}));
    EXPECT_EQ(FileTypeCombo(&dialog)->currentIndex(), 0);
    // The patterns are not shown, only the descriptions.
    EXPECT_EQ(FileTypeCombo(&dialog)->itemText(1),
              QStringLiteral("Drawing Interchange Format (DXF)"));
}

TEST(ImagePreviewPane, FramesPastTheBudgetAreAskedForWhenShown) {
    TImagePreviewPane pane(true);
    Bitmap a(4, 4, PixelFormat::Bgr24), c(6, 6, PixelFormat::Bgr24);
    std::vector<Bitmap> frames;
    frames.push_back(a);
    frames.emplace_back();  // not kept: read on demand
    frames.push_back(c);
    pane.SetFrames({Thumbnail(a, {8, 8}), Thumbnail(a, {8, 8}), Thumbnail(c, {8, 8})},
                   std::move(frames));
    QSignalSpy wanted(&pane, &TImagePreviewPane::FrameWanted);
    pane.StepFrame();
    ASSERT_EQ(wanted.count(), 1);
    EXPECT_EQ(wanted.at(0).at(0).toInt(), 1);
    pane.StepFrame();  // waits for the frame on its way
    EXPECT_EQ(pane.CurrentFrame(), 1);
    pane.SetFrameImage(1, Bitmap(5, 5, PixelFormat::Bgr24));
    EXPECT_EQ(pane.View()->Bitmap().width(), 5);
    pane.SetFrameImage(1, Bitmap(9, 9, PixelFormat::Bgr24));  // late duplicate: ignored
    EXPECT_EQ(pane.View()->Bitmap().width(), 5);
    pane.StepFrame();
    EXPECT_EQ(pane.View()->Bitmap().width(), 6);
}

}  // namespace
}  // namespace tovrin
