#include "AboutForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppInfo.h"
#include "BevelPanel.h"
#include "Links.h"
#include "Pictures.h"
#include "WindowPlacement.h"

namespace tovrin {

namespace {

constexpr QSize kClientSize{267, 352};
constexpr QSize kPanelSize{260, 153};
constexpr int kBevelWidth = 2;

// A title bar with the caption alone: no close, minimise, maximise, help or
// window menu. The box closes with OK or the Enter key.
constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QLabel* MakeLabel(const QString& name, const QString& text, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// A link on a line of its own, set in a little from its caption.
QLayout* Indented(QWidget* link) {
    auto* line = new QHBoxLayout;
    line->addSpacing(12);
    line->addWidget(link);
    line->addStretch(1);
    return line;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, kFlags) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kClientSize);

    Panel1_ = new app::BevelPanel(this);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setBevelWidth(kBevelWidth);
    Panel1_->setFixedSize(kPanelSize);
    Image1_ = new QLabel(Panel1_);
    Image1_->setObjectName(QStringLiteral("Image1"));
    const QSize gap = (kPanelSize - app::kAboutPictureSize) / 2;
    Image1_->setGeometry(QRect(QPoint(gap.width(), gap.height()), app::kAboutPictureSize));
    Image1_->setPixmap(app::AboutPicture());

    // Name and version beside their captions; the addresses are too long for
    // that in a box this narrow, so each link has the line under its caption.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(5);
    rows->setColumnStretch(1, 1);
    const struct {
        const char* name;
        QString text;
        bool bold;
        int row, column;
    } labels[] = {
        {"Label1", QStringLiteral("Product Name :"), false, 0, 0},
        {"Label2", QString::fromUtf8(app::kProductName), true, 0, 1},
        {"Label3", QStringLiteral("Version :"), false, 1, 0},
        {"Label4", QString::fromUtf8(app::kVersion), true, 1, 1},
        {"Label6", QStringLiteral("HomePage :"), false, 3, 0},
        {"Label8", QStringLiteral("Support :"), false, 5, 0},
    };
    for (const auto& l : labels)
        rows->addWidget(MakeLabel(QString::fromLatin1(l.name), l.text, l.bold, this), l.row,
                        l.column);
    rows->setRowMinimumHeight(2, 4);
    Label7_ = new app::LinkLabel(app::AddressText(app::HomePageUrl()), this);
    Label7_->setObjectName(QStringLiteral("Label7"));
    rows->addLayout(Indented(Label7_), 4, 0, 1, 2);
    Label9_ = new app::LinkLabel(QString::fromUtf8(app::kSupportEmail), this);
    Label9_->setObjectName(QStringLiteral("Label9"));
    rows->addLayout(Indented(Label9_), 6, 0, 1, 2);
    connect(Label7_, &app::LinkLabel::clicked, this, &TAboutForm::Label7Click);
    connect(Label9_, &app::LinkLabel::clicked, this, &TAboutForm::Label9Click);

    OKButton_ = new QPushButton(QStringLiteral("OK"), this);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    OKButton_->setDefault(true);
    connect(OKButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 4, 4, 10);
    layout->addWidget(Panel1_, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    auto* indent = new QHBoxLayout;
    indent->setContentsMargins(10, 0, 8, 0);
    indent->addLayout(rows);
    layout->addLayout(indent);
    layout->addStretch(1);
    layout->addWidget(OKButton_, 0, Qt::AlignHCenter);
}

void TAboutForm::Label7Click() {
    app::OpenLink(app::HomePageUrl());
}

void TAboutForm::Label9Click() {
    app::OpenLink(app::SupportMailUrl());
}

void TAboutForm::showEvent(QShowEvent* event) {
    app::CenterOnScreen(this);
    QDialog::showEvent(event);
}

}  // namespace tovrin
