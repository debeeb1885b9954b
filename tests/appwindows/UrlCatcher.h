#pragma once
// Takes the place of the desktop's handlers for web and mail links while a test
// runs, and notes every target the code under test asked to open.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <vector>

namespace tovrin::test {

class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    UrlCatcher() {
        for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlCatcher() override {
        for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;

    std::vector<QUrl> Opened;

  public slots:
    void Open(const QUrl& url) { Opened.push_back(url); }

  private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto"};
};

}  // namespace tovrin::test
