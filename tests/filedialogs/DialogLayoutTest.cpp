// Where the additions sit in both dialogs: the preview pane right of the file
// list, "Preview" under the name boxes, "Advanced" under the buttons, all on
// screen. With TOVRIN_GRAB_DIR set, the dialogs are also saved there as PNG
// pictures to look at.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "FileDialogParts.h"
#include "ImageIO.h"
#include "ImagePreviewPane.h"
#include "ImageView.h"
#include "MultiFrameFixtures.h"
#include "OpenImageDialog.h"
#include "SaveImageDialog.h"
#include "TempDir.h"

namespace tovrin {
namespace {

namespace ff = framefixtures;

QRect RectIn(QWidget* dialog, QWidget* w) {
    return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

void ExpectInside(QWidget* dialog, QWidget* w, const char* what) {
    ASSERT_NE(w, nullptr) << what;
    EXPECT_TRUE(w->isVisible()) << what;
    EXPECT_TRUE(dialog->rect().contains(RectIn(dialog, w))) << what << " lies outside the dialog";
}

// The file list on show: the list or the detail view.
QWidget* FileList(QFileDialog* dialog) {
    for (const char* name : {"listView", "treeView"})
        if (auto* w = dialog->findChild<QWidget*>(QString::fromUtf8(name)); w && w->isVisible())
            return w;
    return nullptr;
}

void Grab(QWidget* dialog, const char* name) {
    const char* dir = std::getenv("TOVRIN_GRAB_DIR");
    if (!dir || !*dir) return;
    EXPECT_TRUE(
        dialog->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(name))));
}

// A drawing-like picture: white paper, a frame and a diagonal.
Bitmap Drawing(int w, int h) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    for (int x = 0; x < w; ++x)
        b.setPixel(x, 0, {}), b.setPixel(x, h - 1, {}),
            b.setPixel(x, x * (h - 1) / (w - 1), Rgb{200, 0, 0});
    for (int y = 0; y < h; ++y) b.setPixel(0, y, {}), b.setPixel(w - 1, y, {});
    return b;
}

TEST(DialogLayout, SaveDialogAdditionsInPlace) {
    test::TempDir dir;
    Bitmap bitmap = Drawing(400, 300);
    TImageIO io;
    io.AttachBitmap(&bitmap);
    TSaveImageDialog dialog;
    dialog.SetImageIO(&io);
    dialog.SetFilterEntries(SaveImageFilterEntries());
    dialog.SetFilterIndex(4);
    dialog.setDirectory(QString::fromStdString(dir.str()));
    dialog.SetFileName(QStringLiteral("plan.png"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    QWidget* list = FileList(&dialog);
    ASSERT_NE(list, nullptr);
    ExpectInside(&dialog, dialog.PreviewPane(), "preview pane");
    ExpectInside(&dialog, dialog.PreviewBox(), "Preview box");
    ExpectInside(&dialog, dialog.AdvancedButton(), "Advanced button");
    EXPECT_GE(RectIn(&dialog, dialog.PreviewPane()).left(), RectIn(&dialog, list).right());
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    EXPECT_GT(RectIn(&dialog, dialog.AdvancedButton()).top(), RectIn(&dialog, buttons).top());
    EXPECT_GT(RectIn(&dialog, dialog.PreviewBox()).top(),
              RectIn(&dialog, FileTypeCombo(&dialog)).bottom());
    // The picture fills the pane's width, proportions kept.
    const TImageView* view = dialog.PreviewPane()->View();
    QCoreApplication::processEvents();  // the fit follows the view's last resize
    EXPECT_GT(view->ShownWidth(), view->viewport()->width() * 9 / 10);
    EXPECT_LE(view->ShownWidth(), view->viewport()->width());
    EXPECT_LE(view->ShownHeight(), view->viewport()->height());
    Grab(&dialog, "save-dialog.png");
}

TEST(DialogLayout, OpenDialogWithAStripAndReadOut) {
    test::TempDir dir;
    ff::WriteTiff(dir / "pages.tif", {{160, 120, false, Rgb{230, 120, 40}, 300},
                                      {160, 120, true, Rgb{0, 0, 0}, 300},
                                      {120, 160, false, Rgb{40, 120, 230}, 300}});
    ff::WriteBytes(dir / "photo.png", ff::EncodePng(64, 48, PNG_COLOR_TYPE_RGB, 8, 3780));
    TOpenImageDialog dialog(nullptr, QStringLiteral("Open"));
    dialog.SetFilter(QStringLiteral("All graphics|*.dxf;*.tif;*.tiff;*.png|Drawing Interchange "
                                    "Format (DXF)|*.dxf|TIFF Bitmap (TIF;TIFF)|*.tif;*.tiff"));
    dialog.setDirectory(QString::fromStdString(dir.str()));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy shown(&dialog, &TOpenImageDialog::PreviewShown);
    const QString pages = QString::fromStdString(dir / "pages.tif");
    FileNameEdit(&dialog)->setText(QStringLiteral("pages.tif"));
    ASSERT_TRUE(shown.wait(20000));
    ASSERT_EQ(dialog.ShownFile(), pages);

    TImagePreviewPane* pane = dialog.PreviewPane();
    QWidget* list = FileList(&dialog);
    ASSERT_NE(list, nullptr);
    ExpectInside(&dialog, pane, "preview pane");
    ExpectInside(&dialog, pane->Strip(), "frame strip");
    ExpectInside(&dialog, pane->ReadoutLabel(), "read-out");
    ExpectInside(&dialog, dialog.PreviewBox(), "Preview box");
    EXPECT_GE(RectIn(&dialog, pane).left(), RectIn(&dialog, list).right());
    // All five lines fit the pane's width.
    const QLabel* readout = pane->ReadoutLabel();
    for (const QString& line : dialog.InfoLines())
        EXPECT_LE(readout->fontMetrics().horizontalAdvance(line), readout->width())
            << line.toStdString();
    QCoreApplication::processEvents();  // the fit follows the view's last resize
    Grab(&dialog, "open-dialog.png");
}

}  // namespace
}  // namespace tovrin
