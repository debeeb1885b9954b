#include "OptionsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "FontResolver.h"
#include "Messages.h"
#include "UpDownEdit.h"

namespace tovrin {

namespace {

// The window's client area; a larger system font may need more, never less.
constexpr int kClientWidth = 385;
constexpr int kClientHeight = 357;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

void SetTextIfDiffers(QLineEdit* edit, const std::string& text) {
    const QString t = Q(text);
    if (edit->text() != t) edit->setText(t);
}

QComboBox* ChoiceBox(const char* name, const auto& captions, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    for (const char* caption : captions) box->addItem(QString::fromUtf8(caption));
    return box;
}

}  // namespace

TOptionsForm::TOptionsForm(ProgramSettings& settings, render::ViewTransform& view,
                           std::function<char()> decimalSeparator, QWidget* parent)
    : QDialog(parent), settings_(settings), view_(view),
      model_(std::move(decimalSeparator), &render::InstalledFontFamilies,
             [this](const std::string& message) { app::ShowError(this, Q(message)); }) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    // A fixed frame with the system menu and the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    BuildControls();
    const QSize hint = sizeHint();
    setFixedSize(std::max(kClientWidth, hint.width()), std::max(kClientHeight, hint.height()));
}

TOptionsForm::~TOptionsForm() = default;

void TOptionsForm::BuildControls() {
    using options::kColorModeCaptions;

    // Left column: colour, size, text, and the show-on-opening box.
    auto* colorGroup = new QGroupBox(QStringLiteral(" Color Mode "), this);
    colorGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* colorLayout = new QVBoxLayout(colorGroup);
    colorButtons_ = new QButtonGroup(colorGroup);
    for (size_t i = 0; i < kColorModeCaptions.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kColorModeCaptions[i]), colorGroup);
        radio->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        colorButtons_->addButton(radio, int(i));
        colorLayout->addWidget(radio);
    }

    auto* sizeGroup = new QGroupBox(QStringLiteral(" Size "), this);
    sizeGroup->setObjectName(QStringLiteral("GroupSize"));
    BoxSize = ChoiceBox("BoxSize", options::kSizeModeCaptions, sizeGroup);
    UpDown1 = new options::UpDownEdit(QStringLiteral("EditWidth"), sizeGroup);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    EditWidth = UpDown1->edit();
    UpDown2 = new options::UpDownEdit(QStringLiteral("EditHeight"), sizeGroup);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    EditHeight = UpDown2->edit();
    CheckBox1 = new QCheckBox(QStringLiteral("Maintain aspect ratio"), sizeGroup);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* sizeLayout = new QGridLayout(sizeGroup);
    sizeLayout->addWidget(BoxSize, 0, 0, 1, 3);
    auto* widthLabel = new QLabel(QStringLiteral("Width"), sizeGroup);
    widthLabel->setBuddy(UpDown1);
    sizeLayout->addWidget(widthLabel, 1, 0);
    sizeLayout->addWidget(UpDown1, 1, 1);
    sizeLayout->addWidget(new QLabel(QStringLiteral("pixels"), sizeGroup), 1, 2);
    auto* heightLabel = new QLabel(QStringLiteral("Height"), sizeGroup);
    heightLabel->setBuddy(UpDown2);
    sizeLayout->addWidget(heightLabel, 2, 0);
    sizeLayout->addWidget(UpDown2, 2, 1);
    sizeLayout->addWidget(new QLabel(QStringLiteral("pixels"), sizeGroup), 2, 2);
    sizeLayout->addWidget(CheckBox1, 3, 0, 1, 3);
    sizeLayout->setColumnStretch(2, 1);

    auto* textGroup = new QGroupBox(QStringLiteral(" Text "), this);
    textGroup->setObjectName(QStringLiteral("GroupText"));
    ComboBoxFont = new QComboBox(textGroup);
    ComboBoxFont->setObjectName(QStringLiteral("ComboBoxFont"));
    ComboBoxFont->setEditable(false);
    // Long family names must not widen the fixed-size window.
    ComboBoxFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxFont->setMinimumContentsLength(18);
    auto* textLayout = new QVBoxLayout(textGroup);
    textLayout->addWidget(ComboBoxFont);

    Show = new QCheckBox(QStringLiteral("Show this window on file opening"), this);
    Show->setObjectName(QStringLiteral("Show"));

    auto* left = new QVBoxLayout;
    left->addWidget(colorGroup);
    left->addWidget(sizeGroup);
    left->addWidget(textGroup);
    left->addWidget(Show);
    left->addStretch(1);

    // Right column: resolution and extents.
    auto* dpiGroup = new QGroupBox(QStringLiteral("Resolution at saving"), this);
    dpiGroup->setObjectName(QStringLiteral("GroupResolution"));
    EditDpx = new QLineEdit(dpiGroup);
    EditDpx->setObjectName(QStringLiteral("EditDpx"));
    EditDpy = new QLineEdit(dpiGroup);
    EditDpy->setObjectName(QStringLiteral("EditDpy"));
    const int dpiWidth = EditDpx->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12;
    EditDpx->setFixedWidth(dpiWidth);
    EditDpy->setFixedWidth(dpiWidth);
    auto* dpiLayout = new QGridLayout(dpiGroup);
    auto* dpxLabel = new QLabel(QStringLiteral("Horizontal"), dpiGroup);
    dpxLabel->setBuddy(EditDpx);
    dpiLayout->addWidget(dpxLabel, 0, 0);
    dpiLayout->addWidget(EditDpx, 0, 1);
    dpiLayout->addWidget(new QLabel(QStringLiteral("dpi"), dpiGroup), 0, 2);
    auto* dpyLabel = new QLabel(QStringLiteral("Vertical"), dpiGroup);
    dpyLabel->setBuddy(EditDpy);
    dpiLayout->addWidget(dpyLabel, 1, 0);
    dpiLayout->addWidget(EditDpy, 1, 1);
    dpiLayout->addWidget(new QLabel(QStringLiteral("dpi"), dpiGroup), 1, 2);
    dpiLayout->setColumnStretch(2, 1);

    auto* extentsGroup = new QGroupBox(QStringLiteral("Extents"), this);
    extentsGroup->setObjectName(QStringLiteral("GroupExtents"));
    BoxExtents = ChoiceBox("BoxExtents", options::kExtentsCaptions, extentsGroup);
    auto* extentsLayout = new QVBoxLayout(extentsGroup);
    extentsLayout->addWidget(BoxExtents);

    auto* right = new QVBoxLayout;
    right->addWidget(dpiGroup);
    right->addWidget(extentsGroup);
    right->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    OptionsOk = new QPushButton(QStringLiteral("OK"), this);
    OptionsOk->setObjectName(QStringLiteral("OptionsOk"));
    OptionsOk->setDefault(true);
    OptionsCancel = new QPushButton(QStringLiteral("Cancel"), this);
    OptionsCancel->setObjectName(QStringLiteral("OptionsCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OptionsOk);
    buttons->addWidget(OptionsCancel);
    buttons->addStretch(1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(buttons);

    // Every change goes to the model; Sync() puts back what the rules made of it.
    connect(colorButtons_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!syncing_) model_.SelectColorMode(id);
    });
    connect(BoxSize, &QComboBox::currentIndexChanged, this, &TOptionsForm::BoxSizeChange);
    connect(EditWidth, &QLineEdit::textChanged, this, &TOptionsForm::EditWidthChange);
    connect(EditHeight, &QLineEdit::textChanged, this, &TOptionsForm::EditHeightChange);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_) model_.SetMaintainAspect(on);
    });
    connect(ComboBoxFont, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!syncing_) model_.SelectFont(index);
    });
    connect(Show, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_) model_.SetShowOnOpen(on);
    });
    connect(EditDpx, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!syncing_) model_.EditDpiX(text.toStdString());
    });
    connect(EditDpy, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!syncing_) model_.EditDpiY(text.toStdString());
    });
    connect(BoxExtents, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!syncing_) model_.SelectExtents(index);
    });
    connect(OptionsOk, &QPushButton::clicked, this, &TOptionsForm::OptionsOkClick);
    connect(OptionsCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TOptionsForm::ShowModal() {
    return exec();
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // A show the window system reports on its own (a restore) is no new showing.
    if (!event->spontaneous()) {
        CentreOnScreen();
        FormPaint();
    }
    QDialog::showEvent(event);
}

void TOptionsForm::CentreOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TOptionsForm::FormPaint() {
    model_.Load(settings_, view_);
    Sync();
}

void TOptionsForm::Sync() {
    const options::OptionsState& s = model_.state();
    syncing_ = true;

    // No button of the group stays checked for a stored mode it does not list.
    colorButtons_->setExclusive(s.colorMode >= 0);
    for (QAbstractButton* b : colorButtons_->buttons())
        b->setChecked(colorButtons_->id(b) == s.colorMode);
    colorButtons_->setExclusive(true);

    BoxSize->setCurrentIndex(s.sizeMode);
    UpDown1->setEnabled(s.widthEnabled);
    UpDown2->setEnabled(s.heightEnabled);
    SetTextIfDiffers(EditWidth, s.widthText);
    SetTextIfDiffers(EditHeight, s.heightText);
    CheckBox1->setChecked(s.maintainAspect);
    CheckBox1->setEnabled(s.aspectEnabled);

    if (ComboBoxFont->count() != int(s.fonts.size())) {
        ComboBoxFont->clear();
        for (const std::string& name : s.fonts) ComboBoxFont->addItem(Q(name));
    }
    ComboBoxFont->setPlaceholderText(Q(s.fontPlaceholder));
    ComboBoxFont->setCurrentIndex(s.fontIndex);

    Show->setChecked(s.showOnOpen);
    SetTextIfDiffers(EditDpx, s.dpiXText);
    SetTextIfDiffers(EditDpy, s.dpiYText);
    BoxExtents->setCurrentIndex(s.extentsMode);
    syncing_ = false;
}

void TOptionsForm::BoxSizeChange(int index) {
    if (syncing_) return;
    model_.SelectSizeMode(index);
    Sync();
}

void TOptionsForm::EditWidthChange(const QString& text) {
    if (syncing_) return;
    model_.EditWidth(text.toStdString());
    Sync();
}

void TOptionsForm::EditHeightChange(const QString& text) {
    if (syncing_) return;
    model_.EditHeight(text.toStdString());
    Sync();
}

void TOptionsForm::OptionsOkClick() {
    using Outcome = options::AcceptResult::Outcome;
    const options::AcceptResult result = model_.Accept(settings_, view_);
    switch (result.outcome) {
    case Outcome::Refused:
        app::ShowWarning(this, Q(result.message));
        if (auto* field = findChild<QLineEdit*>(Q(result.field))) {
            field->setFocus();
            field->selectAll();
        }
        return;
    case Outcome::Stopped:
        app::ShowError(this, Q(result.message));
        break;
    case Outcome::Stored:
        break;
    }
    accept();
}

}  // namespace tovrin
