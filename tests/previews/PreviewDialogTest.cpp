// The "Parameters Preview" dialog headless: which pages it shows, OK and
// Cancel, the TIFF photometric rule on screen, the size read-outs and the
// preview itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "GifCoder.h"
#include "IOPreviews.h"
#include "ImageIO.h"
#include "ImageReaders.h"
#include "ImageView.h"
#include "ModalDriver.h"
#include "PreviewRules.h"
#include "PreviewTestSupport.h"
#include "TempDir.h"

namespace tovrin {
namespace {

using test::ColourfulPicture;
using test::Control;
using test::ControlAs;
using test::ModalDriver;
using test::Text;

// The system's image component: a bitmap attached to a parameter set.
struct Component {
    Bitmap picture = ColourfulPicture(61, 37);
    TImageIO io;
    Component() { io.AttachBitmap(&picture); }
};

TfIOPreviews* AsDialog(QWidget* w) {
    auto* d = qobject_cast<TfIOPreviews*>(w);
    EXPECT_NE(d, nullptr) << "the modal window is not the parameter dialog";
    return d;
}

TEST(PreviewDialog, BmpOnlyShowsOneTabAndStores32BitColourAsEightByThree) {
    Component c;
    c.io.Params.BitsPerSample = 1;
    c.io.Params.SamplesPerPixel = 1;
    ModalDriver modals;
    QStringList tabs;
    modals.Expect([&](QWidget* w) {
        TfIOPreviews* d = AsDialog(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Parameters Preview"));
        tabs = test::TabCaptions(d);
        auto* colours = ControlAs<QComboBox>(d, "BMP_Colors");
        ASSERT_TRUE(colours);
        colours->setCurrentIndex(colours->findText(QStringLiteral("16M (32bit)")));
        ControlAs<QPushButton>(d, "OkButton")->click();
    });
    EXPECT_TRUE(DoPreviews(c.io, {ppBMP}));
    EXPECT_EQ(tabs, QStringList{QStringLiteral("BMP")});
    EXPECT_EQ(c.io.Params.BitsPerSample, 8);
    EXPECT_EQ(c.io.Params.SamplesPerPixel, 3);
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST(PreviewDialog, ShowsThePagesOfTheSetWithTheFirstActive) {
    struct Case {
        const char* what;
        TPreviewParamsSet pages;
        int32_t fileType;
        QStringList tabs;
    } cases[] = {
        {"every page", {ppALL}, ftNone, {"JPEG", "TIFF", "GIF", "BMP", "PCX", "PNG", "TGA"}},
        {"two pages", {ppPNG, ppJPEG}, ftNone, {"JPEG", "PNG"}},
        {"auto from a TGA file", {ppAUTO}, ftTGA, {"TGA"}},
        {"auto from a PCX file and GIF", {ppAUTO, ppGIF}, ftPCX, {"GIF", "PCX"}},
        {"auto from an any-map and BMP", {ppAUTO, ppBMP}, ftPXM, {"BMP"}},
    };
    for (const Case& k : cases) {
        Component c;
        c.io.Params.FileType = k.fileType;
        TfIOPreviews d(c.io, k.pages);
        EXPECT_EQ(test::TabCaptions(&d), k.tabs) << k.what;
        EXPECT_EQ(ControlAs<QTabWidget>(&d, "PageControl")->currentIndex(), 0) << k.what;
        EXPECT_EQ(d.ActivePage(), previews::PagesToShow(k.pages, k.fileType).front()) << k.what;
    }
}

TEST(PreviewDialog, RefusesWithoutABitmapOrAPage) {
    struct Case {
        const char* what;
        bool attach;
        TPreviewParamsSet pages;
        int32_t fileType;
    } cases[] = {
        {"no bitmap attached", false, {ppALL}, ftNone},
        {"only auto, any-map file", true, {ppAUTO}, ftPXM},
        {"only auto, no file type", true, {ppAUTO}, ftNone},
        {"only auto, icon", true, {ppAUTO}, ftICO},
        {"empty set", true, {}, ftJPEG},
    };
    for (const Case& k : cases) {
        Component c;
        if (!k.attach) c.io.AttachBitmap(nullptr);
        c.io.Params.FileType = k.fileType;
        const TIOParamsVals before = c.io.Params;
        ModalDriver modals;
        EXPECT_FALSE(DoPreviews(c.io, k.pages)) << k.what;
        EXPECT_TRUE(modals.Seen.empty()) << k.what << ": a window was shown";
        EXPECT_TRUE(c.io.Params == before) << k.what;
    }
}

TEST(PreviewDialog, OkStoresOnlyTheActivePage) {
    Component c;
    const TIOParamsVals before = c.io.Params;
    ModalDriver modals;
    modals.Expect([&](QWidget* w) {
        TfIOPreviews* d = AsDialog(w);
        ASSERT_TRUE(d);
        ControlAs<QSpinBox>(d, "JPEG_Quality")->setValue(93);
        ControlAs<QComboBox>(d, "JPEG_Photometric")->setCurrentIndex(ioJPEG_GRAYLEV);
        ControlAs<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        ASSERT_EQ(d->ActivePage(), ppPNG);
        ControlAs<QComboBox>(d, "PNG_Filter")->setCurrentIndex(ioPNG_FILTER_SUB);
        ControlAs<QPushButton>(d, "OkButton")->click();
    });
    EXPECT_TRUE(DoPreviews(c.io, {ppJPEG, ppPNG}));
    TIOParamsVals expected = before;
    expected.PNG_Filter = ioPNG_FILTER_SUB;
    EXPECT_TRUE(c.io.Params == expected);
    EXPECT_EQ(c.io.Params.JPEG_Quality, before.JPEG_Quality);
    EXPECT_EQ(c.io.Params.JPEG_ColorSpace, before.JPEG_ColorSpace);
}

TEST(PreviewDialog, CancelChangesNothing) {
    Component c;
    c.io.Params.FileType = ftTIFF;
    const TIOParamsVals before = c.io.Params;
    ModalDriver modals;
    modals.Expect([&](QWidget* w) {
        TfIOPreviews* d = AsDialog(w);
        ASSERT_TRUE(d);
        ControlAs<QSpinBox>(d, "JPEG_Quality")->setValue(12);
        ControlAs<QComboBox>(d, "TIFF_Photometric")->setCurrentIndex(ioTIFF_CMYK);
        ControlAs<QComboBox>(d, "BMP_Colors")->setCurrentIndex(0);
        ControlAs<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        // A preview still running when the dialog closes changes nothing either.
        ControlAs<QPushButton>(d, "PreviewButton")->click();
        ControlAs<QPushButton>(d, "CancelButton")->click();
    });
    EXPECT_FALSE(DoPreviews(c.io, {ppALL}));
    EXPECT_TRUE(c.io.Params == before);
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST(PreviewDialog, TiffPhotometricSetsAndLocksTheColours) {
    struct Case {
        const char* what;
        int startColours;  // item shown before the change
        TIOTIFFPhotometInterpret chosen;
        const char* colours;
        bool enabled;
        int bits, samples;  // stored by OK
    } cases[] = {
        {"CMYK from B/W", 0, ioTIFF_CMYK, "16M", false, 8, 3},
        {"CMYK from 256", 2, ioTIFF_CMYK, "16M", false, 8, 3},
        {"YCbCr", 1, ioTIFF_YCBCR, "16M", false, 8, 3},
        {"CIE L*a*b*", 0, ioTIFF_CIELAB, "16M", false, 8, 3},
        {"WhiteIsZero", 4, ioTIFF_WHITEISZERO, "B/W", false, 1, 1},
        {"BlackIsZero", 2, ioTIFF_BLACKISZERO, "B/W", false, 1, 1},
        {"RGB palette from B/W", 0, ioTIFF_RGBPALETTE, "16M", true, 8, 3},
        {"RGB palette keeps 256", 2, ioTIFF_RGBPALETTE, "256", true, 8, 1},
        {"transparency mask from B/W", 0, ioTIFF_TRANSPMASK, "16M", true, 8, 3},
        {"transparency mask keeps 65536", 3, ioTIFF_TRANSPMASK, "65536", true, 16, 1},
    };
    for (const Case& k : cases) {
        Component c;
        TfIOPreviews d(c.io, {ppTIFF});
        auto* colours = ControlAs<QComboBox>(&d, "TIFF_Colors");
        ASSERT_TRUE(colours);
        colours->setCurrentIndex(k.startColours);
        ControlAs<QComboBox>(&d, "TIFF_Photometric")->setCurrentIndex(k.chosen);
        EXPECT_EQ(colours->currentText(), QString::fromLatin1(k.colours)) << k.what;
        EXPECT_EQ(colours->isEnabled(), k.enabled) << k.what;
        d.accept();
        EXPECT_EQ(c.io.Params.TIFF_PhotometInterpret, k.chosen) << k.what;
        EXPECT_EQ(c.io.Params.BitsPerSample, k.bits) << k.what;
        EXPECT_EQ(c.io.Params.SamplesPerPixel, k.samples) << k.what;
    }
}

TEST(PreviewDialog, TiffColoursComeBackWhenThePhotometricFreesThem) {
    Component c;
    TfIOPreviews d(c.io, {ppTIFF});
    auto* colours = ControlAs<QComboBox>(&d, "TIFF_Colors");
    auto* photometric = ControlAs<QComboBox>(&d, "TIFF_Photometric");
    photometric->setCurrentIndex(ioTIFF_WHITEISZERO);
    EXPECT_FALSE(colours->isEnabled());
    photometric->setCurrentIndex(ioTIFF_RGB);
    EXPECT_TRUE(colours->isEnabled());
    EXPECT_EQ(colours->currentText(), QStringLiteral("16M"));
    // With the box free again, "B/W" under RGB is the user's to choose.
    colours->setCurrentIndex(0);
    d.accept();
    EXPECT_EQ(c.io.Params.BitsPerSample, 1);
    EXPECT_EQ(c.io.Params.TIFF_PhotometInterpret, ioTIFF_RGB);
}

TEST(PreviewDialog, TiffColoursLoadUnderTheirPhotometric) {
    struct Case {
        const char* what;
        TIOTIFFPhotometInterpret photometric;
        int bits, samples;
        const char* colours;
        bool enabled;
    } cases[] = {
        {"CMYK with B/W stored", ioTIFF_CMYK, 1, 1, "16M", false},
        {"BlackIsZero with 16M stored", ioTIFF_BLACKISZERO, 8, 3, "B/W", false},
        {"RGB with B/W stored keeps it", ioTIFF_RGB, 1, 1, "B/W", true},
        {"RGB with 256", ioTIFF_RGB, 8, 1, "256", true},
    };
    for (const Case& k : cases) {
        Component c;
        c.io.Params.TIFF_PhotometInterpret = k.photometric;
        c.io.Params.BitsPerSample = k.bits;
        c.io.Params.SamplesPerPixel = k.samples;
        TfIOPreviews d(c.io, {ppTIFF});
        auto* colours = ControlAs<QComboBox>(&d, "TIFF_Colors");
        EXPECT_EQ(colours->currentText(), QString::fromLatin1(k.colours)) << k.what;
        EXPECT_EQ(colours->isEnabled(), k.enabled) << k.what;
    }
}

TEST(PreviewDialog, OriginalSizeCountsPaddedRowsOfTheAttachedBitmap) {
    struct Case {
        const char* what;
        Bitmap picture;
        const char* text;
    } cases[] = {
        {"1-bit, 33 x 5", test::MonoPicture(33, 5), "40 bytes"},
        {"1-bit, 65 x 3", test::MonoPicture(65, 3), "36 bytes"},
        {"24-bit, 7 x 3", ColourfulPicture(7, 3), "72 bytes"},
        {"24-bit, 61 x 37", ColourfulPicture(61, 37), "6808 bytes"},
    };
    for (Case& k : cases) {
        TImageIO io;
        io.AttachBitmap(&k.picture);
        TfIOPreviews d(io, {ppALL});
        for (const char* page : {"JPEG", "TIFF", "GIF", "BMP", "PCX", "PNG", "TGA"})
            EXPECT_EQ(Text(&d, (std::string(page) + "_OriginalSize").c_str()), k.text)
                << k.what << " on " << page;
    }
}

TEST(PreviewDialog, EmptyPictureEditsValuesButCannotPreview) {
    // The batch window's "Advanced ..." may come before any drawing is open.
    Bitmap empty;
    TImageIO io;
    io.AttachBitmap(&empty);
    TfIOPreviews d(io, {ppPNG});
    EXPECT_FALSE(ControlAs<QPushButton>(&d, "PreviewButton")->isEnabled());
    EXPECT_FALSE(ControlAs<QPushButton>(&d, "LockPreview")->isEnabled());
    EXPECT_EQ(Text(&d, "PNG_OriginalSize"), "0 bytes");
    EXPECT_EQ(Text(&d, "ResultHint"), "There is no picture to preview.");
    ControlAs<QComboBox>(&d, "PNG_Filter")->setCurrentIndex(ioPNG_FILTER_PAETH);
    d.accept();
    EXPECT_EQ(io.Params.PNG_Filter, ioPNG_FILTER_PAETH);
}

// --- the preview -----------------------------------------------------------------

struct SavedFile {
    uint64_t size = 0;
    Bitmap picture;
};

// What the save path makes of the picture with `values`.
SavedFile Save(const Bitmap& picture, const TIOParamsVals& values, const char* ext) {
    test::TempDir dir("tovrin_previews_dialog");
    Bitmap copy = picture;
    TImageIO io;
    io.AttachBitmap(&copy);
    io.Params = values;
    const std::string file = dir / (std::string("saved") + ext);
    io.SaveToFile(file);
    SavedFile s;
    s.size = std::filesystem::file_size(file);
    TIOParamsVals scratch;
    s.picture = ReadImageFile(file, scratch, {});
    return s;
}

bool SamePicture(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

TEST(PreviewDialog, PreviewShowsTheWritersSizeAndTheDecodedPicture) {
    struct Case {
        const char* what;
        TPreviewParams page;
        const char* colorsControl;  // null: keep the loaded colours
        int colorsIndex;
    } cases[] = {
        {"JPEG decoded", ppJPEG, nullptr, 0},           {"BMP 16 colours", ppBMP, "BMP_Colors", 1},
        {"GIF 8 colours", ppGIF, "GIF_Colors", 2},      {"PNG B/W", ppPNG, "PNG_Colors", 0},
        {"TIFF 16M: the original", ppTIFF, nullptr, 0},
    };
    for (const Case& k : cases) {
        Component c;
        TfIOPreviews d(c.io, {k.page});
        if (k.colorsControl)
            ControlAs<QComboBox>(&d, k.colorsControl)->setCurrentIndex(k.colorsIndex);
        auto* progress = ControlAs<QProgressBar>(&d, "PreviewProgress");
        EXPECT_TRUE(progress->isHidden()) << k.what;
        ControlAs<QPushButton>(&d, "PreviewButton")->click();
        EXPECT_TRUE(d.PreviewBusy()) << k.what;
        EXPECT_FALSE(progress->isHidden()) << k.what << ": no busy state";
        ASSERT_TRUE(test::WaitForPreview(d)) << k.what;
        EXPECT_TRUE(progress->isHidden()) << k.what;

        TIOParamsVals values = c.io.Params;
        previews::CopyPageValues(k.page, d.Page(k.page)->Values(), values);
        const SavedFile saved = Save(c.picture, values, previews::PageExtension(k.page));
        const std::string page = previews::PageCaption(k.page);
        EXPECT_EQ(Text(&d, (page + "_CompressedSize").c_str()),
                  std::to_string(saved.size) + " bytes")
            << k.what;
        EXPECT_TRUE(SamePicture(d.ResultView()->Bitmap(), saved.picture)) << k.what;
        EXPECT_TRUE(SamePicture(d.OriginalView()->Bitmap(), c.picture)) << k.what;
    }
}

TEST(PreviewDialog, SaysWhyThereIsNoPreview) {
    Component c;
    TfIOPreviews d(c.io, {ppGIF});
    auto* hint = ControlAs<QLabel>(&d, "ResultHint");
    EXPECT_FALSE(hint->isHidden()) << "the empty Result view says what to do";
    const GifEncoderFn installed = DefGIF_LZWCOMPFUNC.exchange(nullptr);
    ControlAs<QPushButton>(&d, "PreviewButton")->click();
    const bool done = test::WaitForPreview(d);
    DefGIF_LZWCOMPFUNC = installed;
    ASSERT_TRUE(done);
    EXPECT_EQ(Text(&d, "GIF_CompressedSize"), "Not available");
    EXPECT_EQ(hint->text(), QStringLiteral("No preview: GIF writing is not available"));
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(d.ResultView()->Bitmap().empty());

    ControlAs<QPushButton>(&d, "PreviewButton")->click();
    ASSERT_TRUE(test::WaitForPreview(d));
    EXPECT_TRUE(hint->isHidden());
    EXPECT_FALSE(d.ResultView()->Bitmap().empty());
}

TEST(PreviewDialog, NewerPreviewSupersedesAnOlderOne) {
    Component c;
    TfIOPreviews d(c.io, {ppJPEG});
    auto* quality = ControlAs<QSpinBox>(&d, "JPEG_Quality");
    auto* preview = ControlAs<QPushButton>(&d, "PreviewButton");
    quality->setValue(5);
    preview->click();
    quality->setValue(95);
    preview->click();
    ASSERT_TRUE(test::WaitForPreview(d));
    TIOParamsVals values;
    values.JPEG_Quality = 95;
    EXPECT_EQ(Text(&d, "JPEG_CompressedSize"),
              std::to_string(Save(c.picture, values, ".jpg").size) + " bytes");
}

TEST(PreviewDialog, LockedPreviewFollowsEveryChange) {
    Component c;
    TfIOPreviews d(c.io, {ppJPEG, ppBMP});
    auto* lock = ControlAs<QPushButton>(&d, "LockPreview");
    auto* preview = ControlAs<QPushButton>(&d, "PreviewButton");
    EXPECT_TRUE(preview->isEnabled());
    lock->setChecked(true);
    EXPECT_FALSE(preview->isEnabled()) << "Preview is for an unlocked dialog";
    ASSERT_TRUE(test::WaitForPreview(d));
    EXPECT_NE(Text(&d, "JPEG_CompressedSize"), "") << "locking previews the page at once";

    ControlAs<QSpinBox>(&d, "JPEG_Quality")->setValue(80);
    EXPECT_TRUE(d.PreviewBusy());
    ASSERT_TRUE(test::WaitForPreview(d));
    TIOParamsVals values;
    values.JPEG_Quality = 80;
    EXPECT_EQ(Text(&d, "JPEG_CompressedSize"),
              std::to_string(Save(c.picture, values, ".jpg").size) + " bytes");

    // Another page previews as soon as it is shown.
    ControlAs<QTabWidget>(&d, "PageControl")->setCurrentIndex(1);
    ASSERT_TRUE(test::WaitForPreview(d));
    EXPECT_EQ(Text(&d, "BMP_CompressedSize"),
              std::to_string(Save(c.picture, TIOParamsVals{}, ".bmp").size) + " bytes");

    lock->setChecked(false);
    EXPECT_TRUE(preview->isEnabled());
    ControlAs<QComboBox>(&d, "BMP_Colors")->setCurrentIndex(0);
    EXPECT_FALSE(d.PreviewBusy()) << "an unlocked dialog waits for Preview";
}

TEST(PreviewDialog, ClosingWhileALargePictureEncodesIsSafe) {
    Component c;
    c.picture = ColourfulPicture(4000, 3000);
    c.io.Params.PNG_Filter = ioPNG_FILTER_PAETH;
    c.io.Params.PNG_Compression = 9;
    const TIOParamsVals before = c.io.Params;
    ModalDriver modals;
    modals.Expect([&](QWidget* w) {
        TfIOPreviews* d = AsDialog(w);
        ASSERT_TRUE(d);
        ControlAs<QPushButton>(d, "PreviewButton")->click();
        ASSERT_TRUE(d->PreviewBusy());
        ControlAs<QPushButton>(d, "CancelButton")->click();
    });
    EXPECT_FALSE(DoPreviews(c.io, {ppPNG}));
    EXPECT_TRUE(c.io.Params == before);
    // Events the worker may still have posted find no dialog and do no harm.
    QApplication::processEvents();
}

TEST(PreviewDialog, ViewsStartFittedAndFollowEachOther) {
    Component c;
    c.picture = ColourfulPicture(800, 600);
    TfIOPreviews d(c.io, {ppBMP});
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QApplication::processEvents();
    TImageView* original = d.OriginalView();
    EXPECT_LE(original->ZoomedWidth(), original->width());
    EXPECT_LE(original->ZoomedHeight(), original->height());
    EXPECT_TRUE(original->ZoomedWidth() >= original->width() - 2 ||
                original->ZoomedHeight() >= original->height() - 2)
        << "the picture fills the view along its tighter side";

    ControlAs<QPushButton>(&d, "PreviewButton")->click();
    ASSERT_TRUE(test::WaitForPreview(d));
    EXPECT_DOUBLE_EQ(d.ResultView()->Zoom(), original->Zoom());
    original->SetZoom(250);
    original->SetViewXY(100, 80);
    EXPECT_DOUBLE_EQ(d.ResultView()->Zoom(), 250);
    EXPECT_EQ(d.ResultView()->ViewX(), original->ViewX());
    EXPECT_EQ(d.ResultView()->ViewY(), original->ViewY());
}

}  // namespace
}  // namespace tovrin
