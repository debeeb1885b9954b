// Every control of every page against the value of the parameter set it edits:
// it shows the stored value when the dialog opens, and OK stores what the user
// set there and nothing else. One row per row of the parameter table.

#include <gtest/gtest.h>

#include <QColor>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <functional>

#include "ImageIO.h"
#include "PreviewRules.h"
#include "PreviewTestSupport.h"

namespace tovrin {
namespace {

using test::Control;
using test::ControlValue;
using test::SetControlValue;

using SetFn = std::function<void(TIOParamsVals&)>;

struct ControlCase {
    const char* control;  // object name
    SetFn stored;         // a value in the set before the dialog opens...
    QVariant shown;       // ...and what the control shows for it
    QVariant edited;      // what the user sets...
    SetFn expected;       // ...and what OK puts into the set
};

TPreviewParams PageOf(const char* control) {
    const std::string prefix = std::string(control).substr(0, std::string(control).find('_'));
    for (TPreviewParams p : previews::kPageOrder)
        if (prefix == previews::PageCaption(p)) return p;
    return ppAUTO;
}

QColor Q(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

const ControlCase kControls[] = {
    // JPEG
    {"JPEG_Photometric", [](TIOParamsVals& v) { v.JPEG_ColorSpace = ioJPEG_CMYK; }, 3, 1,
     [](TIOParamsVals& v) { v.JPEG_ColorSpace = ioJPEG_GRAYLEV; }},
    {"JPEG_Quality", [](TIOParamsVals& v) { v.JPEG_Quality = 83; }, 83, 17,
     [](TIOParamsVals& v) { v.JPEG_Quality = 17; }},
    {"JPEG_QualitySlider",
     [](TIOParamsVals& v) { v.JPEG_Quality = 64; },
     QVariant(),
     QVariant(),
     {}},
    {"JPEG_DCTMethod", [](TIOParamsVals& v) { v.JPEG_DCTMethod = ioJPEG_FLOAT; }, 2, 1,
     [](TIOParamsVals& v) { v.JPEG_DCTMethod = ioJPEG_IFAST; }},
    {"JPEG_OptimalHuffman", [](TIOParamsVals& v) { v.JPEG_OptimalHuffman = true; }, true, true,
     [](TIOParamsVals& v) { v.JPEG_OptimalHuffman = true; }},
    {"JPEG_Smooth", [](TIOParamsVals& v) { v.JPEG_Smooth = 30; }, 30, 55,
     [](TIOParamsVals& v) { v.JPEG_Smooth = 55; }},
    {"JPEG_Progressive", [](TIOParamsVals& v) { v.JPEG_Progressive = true; }, true, true,
     [](TIOParamsVals& v) { v.JPEG_Progressive = true; }},
    // TIFF
    {"TIFF_Compression", [](TIOParamsVals& v) { v.TIFF_Compression = ioTIFF_PACKBITS; }, 8, 4,
     [](TIOParamsVals& v) { v.TIFF_Compression = ioTIFF_G4FAX; }},
    {"TIFF_ImageIndex", [](TIOParamsVals& v) { v.TIFF_ImageIndex = 3; }, 3, 7,
     [](TIOParamsVals& v) { v.TIFF_ImageIndex = 7; }},
    {"TIFF_Photometric", [](TIOParamsVals& v) { v.TIFF_PhotometInterpret = ioTIFF_RGBPALETTE; }, 3,
     4, [](TIOParamsVals& v) { v.TIFF_PhotometInterpret = ioTIFF_TRANSPMASK; }},
    {"TIFF_XPos", [](TIOParamsVals& v) { v.TIFF_XPos = 12; }, 12, 40,
     [](TIOParamsVals& v) { v.TIFF_XPos = 40; }},
    {"TIFF_YPos", [](TIOParamsVals& v) { v.TIFF_YPos = 9; }, 9, 41,
     [](TIOParamsVals& v) { v.TIFF_YPos = 41; }},
    {"TIFF_DocumentName", [](TIOParamsVals& v) { v.TIFF_DocumentName = "plan.dxf"; }, "plan.dxf",
     "Floor 2", [](TIOParamsVals& v) { v.TIFF_DocumentName = "Floor 2"; }},
    {"TIFF_ImageDescription", [](TIOParamsVals& v) { v.TIFF_ImageDescription = "ground floor"; },
     "ground floor", "Wall details",
     [](TIOParamsVals& v) { v.TIFF_ImageDescription = "Wall details"; }},
    {"TIFF_PageName", [](TIOParamsVals& v) { v.TIFF_PageName = "A1"; }, "A1", "B2",
     [](TIOParamsVals& v) { v.TIFF_PageName = "B2"; }},
    {"TIFF_PageNumber", [](TIOParamsVals& v) { v.TIFF_PageNumber = 2; }, 2, 5,
     [](TIOParamsVals& v) { v.TIFF_PageNumber = 5; }},
    {"TIFF_PageCount", [](TIOParamsVals& v) { v.TIFF_PageCount = 4; }, 4, 6,
     [](TIOParamsVals& v) { v.TIFF_PageCount = 6; }},
    {"TIFF_Colors", [](TIOParamsVals& v) { v.BitsPerSample = 16, v.SamplesPerPixel = 1; }, 3, 2,
     [](TIOParamsVals& v) { v.BitsPerSample = 8, v.SamplesPerPixel = 1; }},
    // GIF (its sets start from 256 colours, the richest it has)
    {"GIF_ImageIndex", [](TIOParamsVals& v) { v.GIF_ImageIndex = 1; }, 1, 2,
     [](TIOParamsVals& v) { v.GIF_ImageIndex = 2; }},
    {"GIF_XPos", [](TIOParamsVals& v) { v.GIF_XPos = 10; }, 10, 300,
     [](TIOParamsVals& v) { v.GIF_XPos = 300; }},
    {"GIF_YPos", [](TIOParamsVals& v) { v.GIF_YPos = 20; }, 20, 400,
     [](TIOParamsVals& v) { v.GIF_YPos = 400; }},
    {"GIF_DelayTime", [](TIOParamsVals& v) { v.GIF_DelayTime = 50; }, 50, 250,
     [](TIOParamsVals& v) { v.GIF_DelayTime = 250; }},
    {"GIF_Transparent", [](TIOParamsVals& v) { v.GIF_Transparent = true; }, true, true,
     [](TIOParamsVals& v) { v.GIF_Transparent = true; }},
    {"GIF_TranspColor",
     [](TIOParamsVals& v) {
         v.GIF_TranspColor = Rgb{10, 20, 30};
     },
     Q({10, 20, 30}), Q({255, 0, 128}),
     [](TIOParamsVals& v) {
         v.GIF_TranspColor = Rgb{255, 0, 128};
     }},
    {"GIF_Interlaced", [](TIOParamsVals& v) { v.GIF_Interlaced = true; }, true, true,
     [](TIOParamsVals& v) { v.GIF_Interlaced = true; }},
    {"GIF_Background",
     [](TIOParamsVals& v) {
         v.GIF_Background = Rgb{1, 2, 3};
     },
     Q({1, 2, 3}), Q({200, 201, 202}),
     [](TIOParamsVals& v) {
         v.GIF_Background = Rgb{200, 201, 202};
     }},
    {"GIF_Colors", [](TIOParamsVals& v) { v.BitsPerSample = 5; }, 4, 0,
     [](TIOParamsVals& v) { v.BitsPerSample = 1; }},
    // BMP
    {"BMP_Compression", [](TIOParamsVals& v) { v.BMP_Compression = ioBMP_RLE; }, 1, 1,
     [](TIOParamsVals& v) { v.BMP_Compression = ioBMP_RLE; }},
    {"BMP_Colors", [](TIOParamsVals& v) { v.BitsPerSample = 5; }, 3, 1,
     [](TIOParamsVals& v) { v.BitsPerSample = 4, v.SamplesPerPixel = 1; }},
    // PCX
    {"PCX_Compression", [](TIOParamsVals& v) { v.PCX_Compression = ioPCX_UNCOMPRESSED; }, 0, 0,
     [](TIOParamsVals& v) { v.PCX_Compression = ioPCX_UNCOMPRESSED; }},
    {"PCX_Colors", [](TIOParamsVals& v) { v.BitsPerSample = 4, v.SamplesPerPixel = 1; }, 1, 2,
     [](TIOParamsVals& v) { v.SamplesPerPixel = 1; }},
    // PNG
    {"PNG_Interlaced", [](TIOParamsVals& v) { v.PNG_Interlaced = true; }, true, true,
     [](TIOParamsVals& v) { v.PNG_Interlaced = true; }},
    {"PNG_Background",
     [](TIOParamsVals& v) {
         v.PNG_Background = Rgb{0, 128, 255};
     },
     Q({0, 128, 255}), Q({255, 255, 255}),
     [](TIOParamsVals& v) {
         v.PNG_Background = Rgb{255, 255, 255};
     }},
    {"PNG_Filter", [](TIOParamsVals& v) { v.PNG_Filter = ioPNG_FILTER_PAETH; }, 2, 1,
     [](TIOParamsVals& v) { v.PNG_Filter = ioPNG_FILTER_SUB; }},
    {"PNG_Compression", [](TIOParamsVals& v) { v.PNG_Compression = 9; }, 9, 0,
     [](TIOParamsVals& v) { v.PNG_Compression = 0; }},
    {"PNG_Colors", [](TIOParamsVals& v) { v.BitsPerSample = 1, v.SamplesPerPixel = 1; }, 0, 1,
     [](TIOParamsVals& v) { v.SamplesPerPixel = 1; }},
    // TGA
    {"TGA_Compression", [](TIOParamsVals& v) { v.TGA_Compressed = false; }, false, false,
     [](TIOParamsVals& v) { v.TGA_Compressed = false; }},
    {"TGA_Name", [](TIOParamsVals& v) { v.TGA_ImageName = "job 7"; }, "job 7", "job 8",
     [](TIOParamsVals& v) { v.TGA_ImageName = "job 8"; }},
    {"TGA_Description", [](TIOParamsVals& v) { v.TGA_Descriptor = "site plan"; }, "site plan",
     "roof", [](TIOParamsVals& v) { v.TGA_Descriptor = "roof"; }},
    {"TGA_Background",
     [](TIOParamsVals& v) {
         v.TGA_Background = Rgb{9, 8, 7};
     },
     Q({9, 8, 7}), Q({70, 80, 90}),
     [](TIOParamsVals& v) {
         v.TGA_Background = Rgb{70, 80, 90};
     }},
    {"TGA_Colors", [](TIOParamsVals& v) { v.SamplesPerPixel = 1; }, 1, 0,
     [](TIOParamsVals& v) { v.BitsPerSample = 1, v.SamplesPerPixel = 1; }},
};

// The set a page's store test starts from: the defaults, which every page can
// show exactly, except on the GIF page, which has no full colour.
TIOParamsVals StartingSet(TPreviewParams page) {
    TIOParamsVals v;
    if (page == ppGIF) v.SamplesPerPixel = 1;
    return v;
}

TEST(PreviewControls, LoadFromTheirValues) {
    for (const ControlCase& k : kControls) {
        if (!k.shown.isValid()) continue;
        Bitmap picture = test::ColourfulPicture(8, 8);
        TImageIO io;
        io.AttachBitmap(&picture);
        io.Params = StartingSet(PageOf(k.control));
        k.stored(io.Params);
        TfIOPreviews d(io, {ppALL});
        QWidget* w = Control(&d, k.control);
        ASSERT_TRUE(w);
        EXPECT_EQ(ControlValue(w), k.shown) << k.control;
    }
}

TEST(PreviewControls, QualitySliderFollowsTheQuality) {
    Bitmap picture = test::ColourfulPicture(8, 8);
    TImageIO io;
    io.AttachBitmap(&picture);
    io.Params.JPEG_Quality = 64;
    TfIOPreviews d(io, {ppJPEG});
    auto* slider = test::ControlAs<QSlider>(&d, "JPEG_QualitySlider");
    auto* spin = test::ControlAs<QSpinBox>(&d, "JPEG_Quality");
    EXPECT_EQ(slider->value(), 64);
    slider->setValue(71);
    EXPECT_EQ(spin->value(), 71);
    spin->setValue(12);
    EXPECT_EQ(slider->value(), 12);
    d.accept();
    EXPECT_EQ(io.Params.JPEG_Quality, 12);
}

TEST(PreviewControls, StoreWhatTheUserSetAndNothingElse) {
    for (const ControlCase& k : kControls) {
        if (!k.edited.isValid()) continue;
        const TPreviewParams page = PageOf(k.control);
        Bitmap picture = test::ColourfulPicture(8, 8);
        TImageIO io;
        io.AttachBitmap(&picture);
        io.Params = StartingSet(page);
        TIOParamsVals expected = io.Params;
        k.expected(expected);

        TfIOPreviews d(io, {page});
        QWidget* w = Control(&d, k.control);
        ASSERT_TRUE(w);
        SetControlValue(w, k.edited);
        d.accept();
        EXPECT_TRUE(io.Params == expected) << k.control;
    }
}

TEST(PreviewControls, GifPageStoresItsRichestChoiceForAFullColourSet) {
    // GIF has no full colour: a set of 8 bits x 3 samples shows "256" and OK
    // stores what that item stands for.
    Bitmap picture = test::ColourfulPicture(8, 8);
    TImageIO io;
    io.AttachBitmap(&picture);
    TfIOPreviews d(io, {ppGIF});
    EXPECT_EQ(test::ControlAs<QComboBox>(&d, "GIF_Colors")->currentText(), QStringLiteral("256"));
    d.accept();
    EXPECT_EQ(io.Params.BitsPerSample, 8);
    EXPECT_EQ(io.Params.SamplesPerPixel, 1);
}

TEST(PreviewControls, TextThatIsNotUtf8SurvivesUnlessEdited) {
    // Parameters files from older systems may hold Windows-1252 names.
    Bitmap picture = test::ColourfulPicture(8, 8);
    TImageIO io;
    io.AttachBitmap(&picture);
    io.Params.TIFF_DocumentName = "Gr\xfcn";
    TfIOPreviews d(io, {ppTIFF});
    test::SetControlValue(Control(&d, "TIFF_PageName"), QStringLiteral("P1"));
    d.accept();
    EXPECT_EQ(io.Params.TIFF_DocumentName, "Gr\xfcn");
    EXPECT_EQ(io.Params.TIFF_PageName, "P1");
}

TEST(PreviewControls, CaptionsOfEveryPage) {
    struct Case {
        TPreviewParams page;
        QStringList labels;  // in reading order, column by column
        QStringList checks;
    } cases[] = {
        {ppJPEG,
         {"Photometric:", "Quality:", "DCT method:", "Smoothing factor:", "Original size:",
          "Compressed size:"},
         {"Optimal Huffman", "Progressive"}},
        {ppTIFF,
         {"Compression:", "Photometric:", "Image index:", "Page number:", "Name:", "Description:",
          "Page name:", "Horiz. Position (inch):", "Vert. Position (inch):", "Colors:",
          "Original size:", "Compressed size:"},
         {}},
        {ppGIF,
         {"Image index:", "Horiz. Position:", "Vert. Position:", "Delay time:",
          "Transparent color:", "Background:", "Colors:", "Original size:", "Compressed size:"},
         {"Interlaced", "Transparent"}},
        {ppBMP, {"Compression:", "Colors:", "Original size:", "Compressed size:"}, {}},
        {ppPCX, {"Compression:", "Colors:", "Original size:", "Compressed size:"}, {}},
        {ppPNG,
         {"Filter:", "Compression:", "Background:", "Colors:", "Original size:",
          "Compressed size:"},
         {"Interlaced"}},
        {ppTGA,
         {"Name:", "Description:", "Background:", "Colors:", "Original size:", "Compressed size:"},
         {"Compression"}},
    };
    Bitmap picture = test::ColourfulPicture(8, 8);
    TImageIO io;
    io.AttachBitmap(&picture);
    TfIOPreviews d(io, {ppALL});
    for (const Case& k : cases) {
        QWidget* page = d.Page(k.page);
        ASSERT_TRUE(page);
        QStringList labels, checks;
        for (QFormLayout* form : page->findChildren<QFormLayout*>())
            for (int row = 0; row < form->rowCount(); ++row)
                if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
                    if (auto* label = qobject_cast<QLabel*>(item->widget()))
                        labels << label->text();
        for (QCheckBox* check : page->findChildren<QCheckBox*>()) checks << check->text();
        EXPECT_EQ(labels, k.labels) << previews::PageCaption(k.page);
        EXPECT_EQ(checks, k.checks) << previews::PageCaption(k.page);
    }
}

}  // namespace
}  // namespace tovrin
