#include "Links.h"

#include <QDesktopServices>
#include <QMouseEvent>

#include "AppInfo.h"

namespace tovrin::app {

QUrl HomePageUrl() {
    return QUrl(QString::fromUtf8(kHomePage));
}

QString AddressText(const QUrl& url) {
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return url.toString();
    QString text = url.toString(QUrl::RemoveScheme).mid(2);  // without the "//"
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}

QUrl SupportMailUrl() {
    return QUrl(QStringLiteral("mailto:") + QString::fromUtf8(kSupportEmail));
}

bool OpenLink(const QUrl& target) {
    return QDesktopServices::openUrl(target);
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Plain text: an address is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

// Like a button: the click counts when the left button comes up over the label
// it went down on.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

}  // namespace tovrin::app
