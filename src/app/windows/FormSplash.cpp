#include "FormSplash.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include "AppInfo.h"
#include "BevelPanel.h"
#include "Pictures.h"
#include "WindowPlacement.h"

namespace tovrin {

namespace {

constexpr QSize kClientSize{456, 256};
constexpr int kBevelWidth = 2;
// The version label's top-left corner on the window, over the picture.
constexpr QPoint kVersionAt{158, 228};
constexpr int kVersionPixels = 13;
// Light, to stand on the dark ground of the picture.
const QColor kVersionColor(0xff, 0xff, 0xff);

}  // namespace

TFormSplash::TFormSplash(int displayMs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormSplash"));
    setFixedSize(kClientSize);

    Panel1_ = new app::BevelPanel(this);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setBevelWidth(kBevelWidth);
    Panel1_->setFillColor(palette().color(QPalette::HighlightedText));
    Panel1_->setGeometry(rect());

    Image1_ = new QLabel(Panel1_);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setGeometry(QRect(Panel1_->innerRect().topLeft(), app::kSplashPictureSize));
    Image1_->setPixmap(app::SplashPicture());

    Label1_ = new QLabel(QStringLiteral("Version  ") + QString::fromUtf8(app::kVersion), Panel1_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1_->font();
    f.setBold(true);
    f.setPixelSize(kVersionPixels);
    Label1_->setFont(f);
    QPalette pal = Label1_->palette();
    pal.setColor(QPalette::WindowText, kVersionColor);
    Label1_->setPalette(pal);
    Label1_->setAutoFillBackground(false);  // the picture shows through
    Label1_->adjustSize();
    Label1_->move(kVersionAt);
    Label1_->raise();

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(displayMs);
    // A coarse timer may fire up to 5 % early; the splash promises its full time.
    Timer1_->setTimerType(Qt::PreciseTimer);
    connect(Timer1_, &QTimer::timeout, this, &TFormSplash::Timer1Timer);
    Timer1_->start();
}

bool TFormSplash::FormCloseQuery() const {
    return !Timer1_->isActive();
}

void TFormSplash::Timer1Timer() {
    Timer1_->stop();
}

void TFormSplash::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TFormSplash::showEvent(QShowEvent* event) {
    app::CenterOnScreen(this);
    QWidget::showEvent(event);
}

}  // namespace tovrin
