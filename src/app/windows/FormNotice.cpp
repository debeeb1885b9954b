#include "FormNotice.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "AppInfo.h"
#include "BevelPanel.h"
#include "Links.h"
#include "TextEncoding.h"
#include "WindowPlacement.h"

namespace tovrin {

namespace {

constexpr QSize kOuterSize{361, 406};

// The second line ends in a blank and the fourth is empty, as the notice has
// always read.
constexpr const char* kNoticeLines[] = {
    "Some Groupcodes are skipped by this DXF reader code.",
    "The skipped codes are displayed in the listbox below ",
    "so that you know what has been missed out.",
    "",
    "Send us them if it is necessary.",
    "Then we shall include the analysis of these Groupcodes in our program.",
};

// Entity names come from the file as bytes: UTF-8 when they are valid UTF-8,
// otherwise the code page of older DXF files.
QString DisplayName(const std::string& code) {
    const std::u32string text = render::DecodeText(code);
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

}  // namespace

TFormNotice::TFormNotice(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormNotice"));
    setWindowTitle(QStringLiteral("Notification"));

    Memo1_ = new QTextEdit(this);
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    Memo1_->setAcceptRichText(false);
    QStringList lines;
    for (const char* line : kNoticeLines) lines << QString::fromUtf8(line);
    Memo1_->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor all(Memo1_->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    QPalette white = Memo1_->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    Memo1_->setPalette(white);
    Memo1_->document()->setDocumentMargin(2);
    // Room for the six lines and the wrap of the longest.
    const int lineHeight = Memo1_->fontMetrics().lineSpacing();
    Memo1_->setFixedHeight(8 * lineHeight + 2 * Memo1_->frameWidth() +
                           2 * int(Memo1_->document()->documentMargin()));

    ListBox1_ = new QListWidget(this);
    ListBox1_->setObjectName(QStringLiteral("ListBox1"));

    auto* strip = new app::BevelPanel(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setBevelWidth(1);
    auto* label1 = new QLabel(QStringLiteral("E-Mail to:"), strip);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    Label2_ = new app::LinkLabel(QString::fromUtf8(app::kSupportEmail), strip);
    Label2_->setObjectName(QStringLiteral("Label2"));
    connect(Label2_, &app::LinkLabel::clicked, this, &TFormNotice::Label2Click);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(10, 7, 10, 7);
    stripLayout->setSpacing(8);
    stripLayout->addWidget(label1);
    stripLayout->addWidget(Label2_);
    stripLayout->addStretch(1);

    OKButton_ = new QPushButton(QStringLiteral("OK"), this);
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    OKButton_->setDefault(true);
    connect(OKButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(6);
    layout->addWidget(Memo1_);
    layout->addWidget(ListBox1_, 1);
    layout->addWidget(strip);
    layout->addWidget(OKButton_, 0, Qt::AlignHCenter);

    app::ResizeOuter(this, OuterSize());
}

QSize TFormNotice::OuterSize() const {
    // Wider than designed only where the system font would wrap a line of the notice.
    const QFontMetrics fm(Memo1_->font());
    int longest = 0;
    for (const char* line : kNoticeLines)
        longest = std::max(longest, fm.horizontalAdvance(QString::fromUtf8(line)));
    const int chrome = 2 * (Memo1_->frameWidth() + int(Memo1_->document()->documentMargin())) + 12 + 8;
    return {std::max(kOuterSize.width(), longest + chrome), kOuterSize.height()};
}

void TFormNotice::ShowSkipped(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) ListBox1_->addItem(DisplayName(code));
    exec();
    ListBox1_->clear();
}

void TFormNotice::Label2Click() {
    app::OpenLink(app::SupportMailUrl());
}

void TFormNotice::showEvent(QShowEvent* event) {
    // The frame is known once the window has been framed; the size follows it.
    app::ResizeOuter(this, OuterSize());
    QDialog::showEvent(event);
}

}  // namespace tovrin
