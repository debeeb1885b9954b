#include "PreviewPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "ColorButton.h"
#include "PreviewRules.h"

namespace tovrin::previews {

namespace {

// Wide enough for a ten-digit byte count or a longer document name, so that the
// columns keep their place while the read-outs change.
constexpr int kFieldMinWidth = 150;

}  // namespace

TPreviewPage::TPreviewPage(TPreviewParams page, const TIOParamsVals& values, QWidget* parent)
    : QWidget(parent), page_(page), values_(values) {
    setObjectName(Name("Page"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(18);
    for (int c = 0; c < kColumns; ++c) {
        columns_[c] = new QFormLayout;
        columns_[c]->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columns_[c]->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        columns_[c]->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (c == kSummary) {
            // The colours and the sizes stand apart from the format's own settings.
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            row->addStretch(1);
            row->addWidget(line);
        }
        row->addLayout(columns_[c]);
    }

    switch (page) {
    case ppJPEG:
        BuildJpeg();
        break;
    case ppTIFF:
        BuildTiff();
        break;
    case ppGIF:
        BuildGif();
        break;
    case ppBMP:
        BuildBmp();
        break;
    case ppPCX:
        BuildPcx();
        break;
    case ppPNG:
        BuildPng();
        break;
    case ppTGA:
        BuildTga();
        break;
    case ppALL:
    case ppAUTO:
        break;
    }
    AddReadOuts();
    LoadControls();
}

QString TPreviewPage::Name(const char* what) const {
    return QString::fromLatin1(PageCaption(page_)) + QLatin1Char('_') + QString::fromLatin1(what);
}

void TPreviewPage::Edit(const std::function<void(TIOParamsVals&)>& change) {
    if (loading_) return;
    change(values_);
    emit Changed();
}

void TPreviewPage::LoadControls() {
    loading_ = true;
    for (const auto& load : loaders_) load();
    loading_ = false;
}

void TPreviewPage::AddRow(Column column, const char* label, QWidget* field) {
    if (!label) {
        columns_[column]->addRow(field);
        return;
    }
    auto* caption = new QLabel(QString::fromUtf8(label) + QLatin1Char(':'), this);
    caption->setBuddy(field);
    columns_[column]->addRow(caption, field);
}

QComboBox* TPreviewPage::AddChoice(Column column, const char* name, const char* label,
                                   std::initializer_list<const char*> items, IntGet get,
                                   IntSet set) {
    auto* box = new QComboBox(this);
    box->setObjectName(Name(name));
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    AddRow(column, label, box);
    loaders_.push_back([this, box, get] {
        // A stored value the list does not know (a damaged parameters file)
        // shows as the first item rather than as a blank box.
        const int i = get(values_);
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : 0);
    });
    connect(box, &QComboBox::currentIndexChanged, this, [this, set](int i) {
        if (i >= 0) Edit([&](TIOParamsVals& v) { set(v, i); });
    });
    return box;
}

QSpinBox* TPreviewPage::AddNumber(Column column, const char* name, const char* label, int min,
                                  int max, IntGet get, IntSet set, const char* suffix) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(Name(name));
    spin->setRange(min, max);
    spin->setMinimumWidth(90);
    QWidget* field = spin;
    if (suffix) {
        field = new QWidget(this);
        auto* line = new QHBoxLayout(field);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(spin);
        line->addWidget(new QLabel(QString::fromUtf8(suffix), field));
        line->addStretch(1);
    }
    AddRow(column, label, field);
    if (suffix) static_cast<QLabel*>(columns_[column]->labelForField(field))->setBuddy(spin);
    loaders_.push_back([this, spin, get] { spin->setValue(get(values_)); });
    connect(spin, &QSpinBox::valueChanged, this,
            [this, set](int value) { Edit([&](TIOParamsVals& v) { set(v, value); }); });
    return spin;
}

QCheckBox* TPreviewPage::AddCheck(Column column, const char* name, const char* caption,
                                  std::function<bool(const TIOParamsVals&)> get,
                                  std::function<void(TIOParamsVals&, bool)> set) {
    auto* check = new QCheckBox(QString::fromUtf8(caption), this);
    check->setObjectName(Name(name));
    AddRow(column, nullptr, check);
    loaders_.push_back([this, check, get] { check->setChecked(get(values_)); });
    connect(check, &QCheckBox::toggled, this,
            [this, set](bool on) { Edit([&](TIOParamsVals& v) { set(v, on); }); });
    return check;
}

QLineEdit* TPreviewPage::AddText(Column column, const char* name, const char* label,
                                 std::string TIOParamsVals::*field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Name(name));
    edit->setMinimumWidth(kFieldMinWidth);
    AddRow(column, label, edit);
    loaders_.push_back(
        [this, edit, field] { edit->setText(QString::fromStdString(values_.*field)); });
    // Only what the user typed replaces the stored bytes: a name that is not valid
    // UTF-8 (an older parameters file) survives a visit to the page unchanged.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        Edit([&](TIOParamsVals& v) { v.*field = text.toStdString(); });
    });
    return edit;
}

TColorButton* TPreviewPage::AddColor(Column column, const char* name, const char* label,
                                     Rgb TIOParamsVals::*field) {
    auto* button = new TColorButton(this);
    button->setObjectName(Name(name));
    AddRow(column, label, button);
    loaders_.push_back([this, button, field] { button->SetColor(values_.*field); });
    connect(button, &TColorButton::ColorChanged, this,
            [this, field](Rgb c) { Edit([&](TIOParamsVals& v) { v.*field = c; }); });
    return button;
}

void TPreviewPage::AddColors() {
    const auto choices = ColorChoices(page_);
    colors_ = new QComboBox(this);
    colors_->setObjectName(Name("Colors"));
    for (const ColorChoice& c : choices) colors_->addItem(QString::fromUtf8(c.caption));
    AddRow(kSummary, "Colors", colors_);
    loaders_.push_back([this, choices] {
        // The values follow the item shown, so that a pair no item stands for
        // is previewed and stored as the box shows it.
        const int i = ColorIndexFor(page_, values_.BitsPerSample, values_.SamplesPerPixel);
        colors_->setCurrentIndex(i);
        values_.BitsPerSample = choices[size_t(i)].bits;
        values_.SamplesPerPixel = choices[size_t(i)].samples;
    });
    connect(colors_, &QComboBox::currentIndexChanged, this, [this, choices](int i) {
        if (i < 0 || size_t(i) >= choices.size()) return;
        Edit([&](TIOParamsVals& v) {
            v.BitsPerSample = choices[size_t(i)].bits;
            v.SamplesPerPixel = choices[size_t(i)].samples;
        });
    });
}

void TPreviewPage::AddReadOuts() {
    auto readOut = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(Name(name));
        label->setMinimumWidth(kFieldMinWidth);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    originalSize_ = readOut("OriginalSize");
    compressedSize_ = readOut("CompressedSize");
    AddRow(kSummary, "Original size", originalSize_);
    AddRow(kSummary, "Compressed size", compressedSize_);
}

void TPreviewPage::SetOriginalSize(const QString& text) {
    originalSize_->setText(text);
}

void TPreviewPage::SetCompressedSize(const QString& text, const QString& toolTip) {
    compressedSize_->setText(text);
    compressedSize_->setToolTip(toolTip);
}

QString TPreviewPage::CompressedSize() const {
    return compressedSize_->text();
}

void TPreviewPage::ApplyTiffPhotometric() {
    const TiffColorsState s =
        TiffPhotometricRule(values_.TIFF_PhotometInterpret, colors_->currentIndex());
    const ColorChoice& c = ColorChoices(ppTIFF)[size_t(s.index)];
    values_.BitsPerSample = c.bits;
    values_.SamplesPerPixel = c.samples;
    // The box follows the values; its own change signal must not report again.
    loading_ = true;
    colors_->setCurrentIndex(s.index);
    loading_ = false;
    colors_->setEnabled(s.enabled);
}

}  // namespace tovrin::previews
