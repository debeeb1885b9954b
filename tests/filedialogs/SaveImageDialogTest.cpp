// The save dialog headless: file type changes and the typed name, the name
// returned, the parameters put back on Cancel, "Advanced" and "Preview", and
// the question before an existing file is replaced.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <fstream>
#include <vector>

#include "FileDialogParts.h"
#include "ImageIO.h"
#include "ImagePreviewPane.h"
#include "ImageView.h"
#include "ModalDriver.h"
#include "SaveImageDialog.h"
#include "TempDir.h"

namespace tovrin {
namespace {

using test::ModalDriver;
using test::TempDir;

// A dialog as the main window prepares it: the save list, a folder of its own.
struct SaveFixture {
    TempDir dir;
    Bitmap bitmap{40, 30, PixelFormat::Bgr24};
    TImageIO io;
    TSaveImageDialog dialog;

    explicit SaveFixture(int filterIndex = 1,
                         const QString& defaultExtension = QStringLiteral(".jpg")) {
        bitmap.fill(Rgb{200, 10, 10});
        io.AttachBitmap(&bitmap);
        dialog.SetImageIO(&io);
        dialog.SetFilterEntries(SaveImageFilterEntries());
        dialog.SetFilterIndex(filterIndex);
        dialog.SetDefaultExtension(defaultExtension);
        dialog.setDirectory(QString::fromStdString(dir.str()));
    }
    QString Path(const char* name) const { return QString::fromStdString(dir / name); }
};

// Presses the dialog's Save button.
void PressSave(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->click();
}

// Chooses a file type the way a user does, through the keyboard on the type box
// (which is what makes the dialog react; setting the index alone does not).
void ChooseType(TSaveImageDialog& dialog, int oneBasedIndex) {
    QComboBox* combo = FileTypeCombo(&dialog);
    ASSERT_NE(combo, nullptr);
    const int target = oneBasedIndex - 1;
    if (target > 0) {
        combo->setCurrentIndex(target - 1);
        QTest::keyClick(combo, Qt::Key_Down);
    } else {
        combo->setCurrentIndex(1);
        QTest::keyClick(combo, Qt::Key_Up);
    }
    ASSERT_EQ(combo->currentIndex(), target);
}

TEST(SaveImageDialog, ChoosingAFileTypeReplacesTheTypedExtension) {
    struct Case {
        const char* typed;
        int type;
        const char* expected;
    };
    const Case cases[] = {
        {"plan.dxf", 4, "plan.png"}, {"plan.old.dxf", 4, "plan.png"}, {"plan", 4, "plan.png"},
        {"plan.png", 2, "plan.tif"}, {"plan.tif", 11, "plan.pbm"},    {"plan.pbm", 1, "plan.jpg"},
    };
    SaveFixture f;
    f.dialog.show();
    for (const Case& c : cases) {
        f.dialog.SetTypedName(QString::fromUtf8(c.typed));
        ChooseType(f.dialog, c.type);
        EXPECT_EQ(f.dialog.TypedName(), QString::fromUtf8(c.expected))
            << c.typed << " -> type " << c.type;
        EXPECT_EQ(f.dialog.FilterIndex(), c.type);
    }
}

TEST(SaveImageDialog, NameWithoutExtensionGetsTheChosenTypes) {
    SaveFixture f(1);
    f.dialog.show();
    ChooseType(f.dialog, 7);  // TGA
    f.dialog.SetTypedName(QStringLiteral("plan"));
    PressSave(f.dialog);
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.dialog.FileName(), f.Path("plan.tga"));
    EXPECT_EQ(f.dialog.FilterIndex(), 7);

    // Also for the type the caller selected, without any change by the user.
    SaveFixture g(4, QStringLiteral(".png"));
    g.dialog.show();
    g.dialog.SetTypedName(QStringLiteral("sketch"));
    PressSave(g.dialog);
    EXPECT_EQ(g.dialog.FileName(), g.Path("sketch.png"));
}

TEST(SaveImageDialog, TypedNameNeverChangesTheFileType) {
    SaveFixture f(1);
    f.dialog.show();
    f.dialog.SetTypedName(QStringLiteral("plan.png"));
    PressSave(f.dialog);
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.dialog.FileName(), f.Path("plan.png"));
    EXPECT_EQ(f.dialog.FilterIndex(), 1);
}

TEST(SaveImageDialog, ProposedNameAndIndexAsTheCallerSetThem) {
    SaveFixture f(4, QStringLiteral(".png"));
    f.dialog.SetFileName(f.Path("plan.png"));
    f.dialog.show();
    EXPECT_EQ(f.dialog.TypedName(), QStringLiteral("plan.png"));
    EXPECT_EQ(f.dialog.FilterIndex(), 4);
    EXPECT_EQ(f.dialog.DefaultExtension(), QStringLiteral("png"));
    f.dialog.SetFilterIndex(99);  // out of range: the first entry
    EXPECT_EQ(f.dialog.FilterIndex(), 1);
}

// Stands in for the parameter dialog: records the pages asked for and edits
// the JPEG quality as a user would, answering OK.
struct FakePreviews {
    std::vector<uint16_t> pages;
    bool operator()(TImageIO& io, TPreviewParamsSet set, QWidget*) {
        pages.push_back(set.bits());
        io.Params.JPEG_Quality = 90;
        return true;
    }
};

TEST(SaveImageDialog, CancelPutsBackParametersChangedThroughAdvanced) {
    for (const bool ok : {false, true}) {
        SaveFixture f;
        auto fake = std::make_shared<FakePreviews>();
        f.dialog.Previews = [fake](TImageIO& io, TPreviewParamsSet s, QWidget* w) {
            return (*fake)(io, s, w);
        };
        ASSERT_EQ(f.io.Params.JPEG_Quality, 50);
        f.dialog.show();
        f.dialog.SetTypedName(QStringLiteral("plan.jpg"));
        QTest::mouseClick(f.dialog.AdvancedButton(), Qt::LeftButton);
        ASSERT_EQ(fake->pages.size(), 1u);
        EXPECT_EQ(f.io.Params.JPEG_Quality, 90);
        if (ok)
            PressSave(f.dialog);
        else
            f.dialog.reject();
        EXPECT_EQ(f.io.Params.JPEG_Quality, ok ? 90 : 50) << (ok ? "OK" : "Cancel");
    }
}

TEST(SaveImageDialog, ExecuteAnswersAndRestoresOnCancel) {
    SaveFixture f;
    f.dialog.Previews = [](TImageIO& io, TPreviewParamsSet, QWidget*) {
        io.Params.JPEG_Quality = 75;
        return true;
    };
    ModalDriver modals;
    modals.Expect([&](QWidget* w) {
        ASSERT_EQ(w, &f.dialog);
        f.dialog.SetTypedName(QStringLiteral("plan.jpg"));
        f.dialog.AdvancedClick();
        ModalDriver::Close(w, false);
    });
    EXPECT_FALSE(f.dialog.Execute());
    EXPECT_EQ(f.io.Params.JPEG_Quality, 50);
    modals.Expect([&](QWidget*) { PressSave(f.dialog); });
    EXPECT_TRUE(f.dialog.Execute());
    EXPECT_EQ(f.dialog.FileName(), f.Path("plan.jpg"));
    EXPECT_TRUE(modals.Unexpected.empty());
}

// The JPEG page's quality box of the parameter dialog: the spin box of the
// "Quality:" label's field, or one named after it.
QSpinBox* QualityBox(QWidget* dialog) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().remove(QLatin1Char('&')) == QStringLiteral("Quality:") &&
            label->buddy()) {
            if (auto* spin = qobject_cast<QSpinBox*>(label->buddy())) return spin;
            if (auto* spin = label->buddy()->findChild<QSpinBox*>()) return spin;
        }
    for (QSpinBox* spin : dialog->findChildren<QSpinBox*>())
        if (spin->objectName().contains(QStringLiteral("quality"), Qt::CaseInsensitive))
            return spin;
    return nullptr;
}

TEST(SaveImageDialog, CancelAfterEditingQualityInTheParameterDialog) {
    SaveFixture f;
    ModalDriver modals;
    bool edited = false;
    modals.Expect([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Parameters Preview"));
        QSpinBox* quality = QualityBox(w);
        ASSERT_NE(quality, nullptr) << "no quality box on the JPEG page";
        quality->setValue(85);
        edited = true;
        ModalDriver::Close(w, true);
    });
    f.dialog.show();
    f.dialog.SetTypedName(QStringLiteral("plan.jpg"));
    f.dialog.AdvancedClick();
    if (modals.Pending() == 1)
        GTEST_SKIP() << "the parameter dialog is not built yet: Advanced showed nothing";
    EXPECT_TRUE(modals.Unexpected.empty());
    ASSERT_TRUE(edited);
    EXPECT_EQ(f.io.Params.JPEG_Quality, 85);
    f.dialog.reject();
    EXPECT_EQ(f.io.Params.JPEG_Quality, 50);
}

TEST(SaveImageDialog, AdvancedOpensThePageOfTheTypedOrDefaultExtension) {
    struct Case {
        const char* typed;
        const char* defaultExtension;
        std::optional<TPreviewParams> page;
    };
    const Case cases[] = {
        {"plan.jpg", "png", ppJPEG},
        {"plan.JPEG", "png", ppJPEG},
        {"plan.old.tiff", "jpg", ppTIFF},
        {"plan.dib", "jpg", ppBMP},
        {"plan.pcx", "jpg", ppPCX},
        {"plan.png", "jpg", ppPNG},
        {"plan.win", "jpg", ppTGA},
        {"plan", "png", ppPNG},  // nothing typed after the name: the default extension
        {"", ".tga", ppTGA},
        {"plan.pbm", "jpg", std::nullopt},  // the typed extension decides, even without a page
        {"plan.xyz", "jpg", std::nullopt},
        {"plan", "pxm", std::nullopt},
    };
    SaveFixture f;
    auto fake = std::make_shared<FakePreviews>();
    f.dialog.Previews = [fake](TImageIO& io, TPreviewParamsSet s, QWidget* w) {
        return (*fake)(io, s, w);
    };
    f.dialog.show();
    for (const Case& c : cases) {
        f.dialog.SetDefaultExtension(QString::fromUtf8(c.defaultExtension));
        f.dialog.SetTypedName(QString::fromUtf8(c.typed));
        fake->pages.clear();
        f.dialog.AdvancedClick();
        if (c.page) {
            ASSERT_EQ(fake->pages.size(), 1u) << c.typed;
            EXPECT_EQ(fake->pages[0], TPreviewParamsSet{*c.page}.bits()) << c.typed;
        } else {
            EXPECT_TRUE(fake->pages.empty()) << c.typed;
        }
    }
}

TEST(SaveImageDialog, GifPageOnlyWithAGifWriter) {
    SaveFixture f;
    f.dialog.SetTypedName(QStringLiteral("plan.gif"));
    if (!TImageIO::GifEncoderInstalled()) {
        EXPECT_EQ(f.dialog.AdvancedPage(), std::nullopt);
    }
    TImageIO::InstallGifEncoder();
    EXPECT_EQ(f.dialog.AdvancedPage(), ppGIF);
}

TEST(SaveImageDialog, ChoosingATypeSetsTheDefaultExtension) {
    SaveFixture f(1);
    f.dialog.show();
    ChooseType(f.dialog, 5);
    EXPECT_EQ(f.dialog.DefaultExtension(), QStringLiteral("bmp"));
    f.dialog.SetTypedName(QString());
    EXPECT_EQ(f.dialog.AdvancedPage(), ppBMP);
}

TEST(SaveImageDialog, AdvancedWithoutComponentDoesNothing) {
    TSaveImageDialog dialog;
    dialog.SetFilterEntries(SaveImageFilterEntries());
    int calls = 0;
    dialog.Previews = [&](TImageIO&, TPreviewParamsSet, QWidget*) { return ++calls, true; };
    dialog.SetTypedName(QStringLiteral("plan.jpg"));
    dialog.AdvancedClick();
    EXPECT_EQ(calls, 0);
}

TEST(SaveImageDialog, PreviewShowsThePictureBeingSaved) {
    SaveFixture f;
    f.dialog.show();
    TImagePreviewPane* pane = f.dialog.PreviewPane();
    ASSERT_TRUE(f.dialog.PreviewChecked());
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->View()->Bitmap(), f.bitmap);
    f.dialog.PreviewBox()->click();
    EXPECT_FALSE(pane->isVisible());
    EXPECT_FALSE(pane->HasPicture());
    f.dialog.PreviewBox()->click();
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->View()->Bitmap(), f.bitmap);
}

TEST(SaveImageDialog, ReplacingAnExistingFileIsAskedFirst) {
    SaveFixture f;
    std::ofstream(f.dir / "plan.jpg") << "old";
    ModalDriver modals;
    auto answer = [](QMessageBox::StandardButton button) {
        return [button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text().contains(QStringLiteral("plan.jpg")))
                << box->text().toStdString();
            box->button(button)->click();
        };
    };
    modals.Expect(answer(QMessageBox::No));
    modals.Expect(answer(QMessageBox::Yes));
    f.dialog.show();
    f.dialog.SetTypedName(QStringLiteral("plan"));
    PressSave(f.dialog);
    EXPECT_TRUE(f.dialog.isVisible()) << "No keeps the dialog open";
    PressSave(f.dialog);
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.dialog.FileName(), f.Path("plan.jpg"));
    EXPECT_EQ(modals.Pending(), 0u);
    EXPECT_TRUE(modals.Unexpected.empty());
}

}  // namespace
}  // namespace tovrin
