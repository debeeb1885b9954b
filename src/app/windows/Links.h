#pragma once
// The maker's two addresses as links: a label that looks and acts like a web
// link, and the targets it opens with the desktop's default handler.

#include <QLabel>
#include <QUrl>

namespace tovrin::app {

// The home page, as a web address.
QUrl HomePageUrl();
// A web address as people write it, without "https://" or "http://" in front
// and without a closing slash; other targets as they are.
QString AddressText(const QUrl& url);
// "mailto:" followed by the support address.
QUrl SupportMailUrl();
// Hands the target to the desktop's handler for its scheme (browser, mail
// program); false when none took it.
bool OpenLink(const QUrl& target);

// Blue, bold and underlined text under a pointing hand; a left click emits clicked().
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

}  // namespace tovrin::app
