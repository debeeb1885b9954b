// The controls of each format's page. The value ranges are those the writers
// can store: GIF positions and delay and TIFF page numbers are 16-bit fields,
// TIFF positions become rationals of (inches × 10000) / 10000.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

#include "ColorButton.h"
#include "PreviewPage.h"
#include "PreviewRules.h"

namespace tovrin::previews {

namespace {

constexpr int kMaxWord = 65535;
constexpr int kMaxIndex = 65535;
constexpr int kMaxTiffPosition = 100000;

}  // namespace

void TPreviewPage::BuildJpeg() {
    AddChoice(
        kMain, "Photometric", "Photometric", {"RGB", "Gray levels", "YCbCr", "CMYK", "YCbCrK"},
        [](const TIOParamsVals& v) { return int(v.JPEG_ColorSpace); },
        [](TIOParamsVals& v, int i) { v.JPEG_ColorSpace = TIOJPEGColorspace(i); });

    // Quality: a slider for a quick sweep and an edit for an exact value, kept
    // in step; only the edit reports, so one move is one change.
    auto* quality = new QWidget(this);
    auto* line = new QHBoxLayout(quality);
    line->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, quality);
    slider->setObjectName(Name("QualitySlider"));
    slider->setRange(0, 100);
    slider->setPageStep(10);
    slider->setMinimumWidth(140);
    auto* spin = new QSpinBox(quality);
    spin->setObjectName(Name("Quality"));
    spin->setRange(0, 100);
    line->addWidget(slider, 1);
    line->addWidget(spin);
    AddRow(kMain, "Quality", quality);
    static_cast<QLabel*>(columns_[kMain]->labelForField(quality))->setBuddy(spin);
    loaders_.push_back([this, spin, slider] {
        spin->setValue(values_.JPEG_Quality);
        slider->setValue(spin->value());
    });
    connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    connect(spin, &QSpinBox::valueChanged, this, [this, slider](int q) {
        const QSignalBlocker quiet(slider);
        slider->setValue(q);
        Edit([q](TIOParamsVals& v) { v.JPEG_Quality = q; });
    });

    AddChoice(
        kMain, "DCTMethod", "DCT method", {"Integer (slow)", "Integer (fast)", "Floating point"},
        [](const TIOParamsVals& v) { return int(v.JPEG_DCTMethod); },
        [](TIOParamsVals& v, int i) { v.JPEG_DCTMethod = TIOJPEGDctMethod(i); });
    AddNumber(
        kMain, "Smooth", "Smoothing factor", 0, 100,
        [](const TIOParamsVals& v) { return v.JPEG_Smooth; },
        [](TIOParamsVals& v, int n) { v.JPEG_Smooth = n; });
    AddCheck(
        kSecond, "OptimalHuffman", "Optimal Huffman",
        [](const TIOParamsVals& v) { return v.JPEG_OptimalHuffman; },
        [](TIOParamsVals& v, bool on) { v.JPEG_OptimalHuffman = on; });
    AddCheck(
        kSecond, "Progressive", "Progressive",
        [](const TIOParamsVals& v) { return v.JPEG_Progressive; },
        [](TIOParamsVals& v, bool on) { v.JPEG_Progressive = on; });
}

void TPreviewPage::BuildTiff() {
    AddChoice(
        kMain, "Compression", "Compression",
        {"None", "CCITT 1D", "G3 Fax 1D", "G3 Fax 2D", "G4 Fax", "LZW", "Old JPEG", "JPEG",
         "PackBits"},
        [](const TIOParamsVals& v) { return int(v.TIFF_Compression); },
        [](TIOParamsVals& v, int i) { v.TIFF_Compression = TIOTIFFCompression(i); });
    AddChoice(
        kMain, "Photometric", "Photometric",
        {"WhiteIsZero", "BlackIsZero", "RGB", "RGB Palette", "Transparency mask", "CMYK", "YCbCr",
         "CIE L*a*b*"},
        [](const TIOParamsVals& v) { return int(v.TIFF_PhotometInterpret); },
        [this](TIOParamsVals& v, int i) {
            v.TIFF_PhotometInterpret = TIOTIFFPhotometInterpret(i);
            ApplyTiffPhotometric();
        });
    AddNumber(
        kMain, "ImageIndex", "Image index", 0, kMaxIndex,
        [](const TIOParamsVals& v) { return v.TIFF_ImageIndex; },
        [](TIOParamsVals& v, int n) { v.TIFF_ImageIndex = n; });

    // "Page number" [n] "of" [count] on one line.
    auto* pages = new QWidget(this);
    auto* line = new QHBoxLayout(pages);
    line->setContentsMargins(0, 0, 0, 0);
    auto* number = new QSpinBox(pages);
    number->setObjectName(Name("PageNumber"));
    auto* count = new QSpinBox(pages);
    count->setObjectName(Name("PageCount"));
    for (QSpinBox* s : {number, count}) {
        s->setRange(0, kMaxWord);
        s->setMinimumWidth(70);
    }
    line->addWidget(number);
    line->addWidget(new QLabel(QStringLiteral("of"), pages));
    line->addWidget(count);
    line->addStretch(1);
    AddRow(kMain, "Page number", pages);
    static_cast<QLabel*>(columns_[kMain]->labelForField(pages))->setBuddy(number);
    loaders_.push_back([this, number, count] {
        number->setValue(values_.TIFF_PageNumber);
        count->setValue(values_.TIFF_PageCount);
    });
    connect(number, &QSpinBox::valueChanged, this,
            [this](int n) { Edit([n](TIOParamsVals& v) { v.TIFF_PageNumber = n; }); });
    connect(count, &QSpinBox::valueChanged, this,
            [this](int n) { Edit([n](TIOParamsVals& v) { v.TIFF_PageCount = n; }); });

    AddText(kSecond, "DocumentName", "Name", &TIOParamsVals::TIFF_DocumentName);
    AddText(kSecond, "ImageDescription", "Description", &TIOParamsVals::TIFF_ImageDescription);
    AddText(kSecond, "PageName", "Page name", &TIOParamsVals::TIFF_PageName);
    AddNumber(
        kSecond, "XPos", "Horiz. Position (inch)", 0, kMaxTiffPosition,
        [](const TIOParamsVals& v) { return v.TIFF_XPos; },
        [](TIOParamsVals& v, int n) { v.TIFF_XPos = n; });
    AddNumber(
        kSecond, "YPos", "Vert. Position (inch)", 0, kMaxTiffPosition,
        [](const TIOParamsVals& v) { return v.TIFF_YPos; },
        [](TIOParamsVals& v, int n) { v.TIFF_YPos = n; });

    AddColors();
    // After the colours are loaded: a photometric that fixes the colours shows
    // them fixed, whatever the set held.
    loaders_.push_back([this] {
        const TiffColorsState s =
            TiffLoadedColorsState(values_.TIFF_PhotometInterpret, colors_->currentIndex());
        if (s.index != colors_->currentIndex()) {
            const ColorChoice& c = ColorChoices(ppTIFF)[size_t(s.index)];
            values_.BitsPerSample = c.bits;
            values_.SamplesPerPixel = c.samples;
            colors_->setCurrentIndex(s.index);
        }
        colors_->setEnabled(s.enabled);
    });
}

void TPreviewPage::BuildGif() {
    AddNumber(
        kMain, "ImageIndex", "Image index", 0, kMaxIndex,
        [](const TIOParamsVals& v) { return v.GIF_ImageIndex; },
        [](TIOParamsVals& v, int n) { v.GIF_ImageIndex = n; });
    AddNumber(
        kMain, "XPos", "Horiz. Position", 0, kMaxWord,
        [](const TIOParamsVals& v) { return v.GIF_XPos; },
        [](TIOParamsVals& v, int n) { v.GIF_XPos = n; });
    AddNumber(
        kMain, "YPos", "Vert. Position", 0, kMaxWord,
        [](const TIOParamsVals& v) { return v.GIF_YPos; },
        [](TIOParamsVals& v, int n) { v.GIF_YPos = n; });
    AddNumber(
        kMain, "DelayTime", "Delay time", 0, kMaxWord,
        [](const TIOParamsVals& v) { return v.GIF_DelayTime; },
        [](TIOParamsVals& v, int n) { v.GIF_DelayTime = n; }, "1/100 s");
    AddCheck(
        kSecond, "Interlaced", "Interlaced",
        [](const TIOParamsVals& v) { return v.GIF_Interlaced; },
        [](TIOParamsVals& v, bool on) { v.GIF_Interlaced = on; });
    AddCheck(
        kSecond, "Transparent", "Transparent",
        [](const TIOParamsVals& v) { return v.GIF_Transparent; },
        [](TIOParamsVals& v, bool on) { v.GIF_Transparent = on; });
    AddColor(kSecond, "TranspColor", "Transparent color", &TIOParamsVals::GIF_TranspColor);
    AddColor(kSecond, "Background", "Background", &TIOParamsVals::GIF_Background);
    AddColors();
}

void TPreviewPage::BuildBmp() {
    AddChoice(
        kMain, "Compression", "Compression", {"None", "RLE"},
        [](const TIOParamsVals& v) { return int(v.BMP_Compression); },
        [](TIOParamsVals& v, int i) { v.BMP_Compression = TIOBMPCompression(i); });
    AddColors();
}

void TPreviewPage::BuildPcx() {
    AddChoice(
        kMain, "Compression", "Compression", {"None", "RLE"},
        [](const TIOParamsVals& v) { return int(v.PCX_Compression); },
        [](TIOParamsVals& v, int i) { v.PCX_Compression = TIOPCXCompression(i); });
    AddColors();
}

void TPreviewPage::BuildPng() {
    AddChoice(
        kMain, "Filter", "Filter", {"None", "Sub", "Paeth"},
        [](const TIOParamsVals& v) { return int(v.PNG_Filter); },
        [](TIOParamsVals& v, int i) { v.PNG_Filter = TIOPNGFilter(i); });
    AddChoice(
        kMain, "Compression", "Compression",
        {"NONE", "1", "2", "3", "4", "5", "6", "7", "8", "MAX"},
        [](const TIOParamsVals& v) { return std::clamp(v.PNG_Compression, 0, 9); },
        [](TIOParamsVals& v, int i) { v.PNG_Compression = i; });
    AddCheck(
        kSecond, "Interlaced", "Interlaced",
        [](const TIOParamsVals& v) { return v.PNG_Interlaced; },
        [](TIOParamsVals& v, bool on) { v.PNG_Interlaced = on; });
    AddColor(kSecond, "Background", "Background", &TIOParamsVals::PNG_Background);
    AddColors();
}

void TPreviewPage::BuildTga() {
    AddCheck(
        kMain, "Compression", "Compression",
        [](const TIOParamsVals& v) { return v.TGA_Compressed; },
        [](TIOParamsVals& v, bool on) { v.TGA_Compressed = on; });
    AddText(kMain, "Name", "Name", &TIOParamsVals::TGA_ImageName);
    AddText(kMain, "Description", "Description", &TIOParamsVals::TGA_Descriptor);
    AddColor(kMain, "Background", "Background", &TIOParamsVals::TGA_Background);
    AddColors();
}

}  // namespace tovrin::previews
