#pragma once
// THelpWindow: the program's help window (Help -> Contents, F1). It shows the
// user manual from the program's resources, with the manual's contents as a
// tree on the left and Back, Forward and Contents commands. Links to web pages
// and mail addresses go to the desktop's browser and mail program.

#include <QMainWindow>
#include <QUrl>
#include <functional>

class QAction;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace tovrin::app {

class THelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    ~THelpWindow() override;

    // Shows and raises the window at the contents page, scrolled to its top.
    void ShowContents();
    // Shows and raises the window at `page`, relative to the manual:
    // "options.html", "options.html#extents". An unknown page shows the contents.
    void ShowTopic(const QString& page);

    // The page (with its fragment) now shown.
    QUrl CurrentUrl() const;

    // Where links outside the manual (http, https, mailto) go; by default
    // QDesktopServices::openUrl. Tests put a recorder here.
    using ExternalOpener = std::function<void(const QUrl&)>;
    void SetExternalOpener(ExternalOpener opener);

    QTextBrowser* Browser() const { return browser_; }
    QTreeWidget* ContentsTree() const { return tree_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    QAction* ContentsAction() const { return contents_; }

    // A link clicked in the page: manual pages and anchors are shown here,
    // anything else goes to the external opener.
    void OpenLink(const QUrl& link);

private:
    void BuildContentsTree();
    void Navigate(const QUrl& url);
    void PresentWindow();
    void SelectContentsItem(const QUrl& url);
    void ShowLinkTarget(const QUrl& link);

    QTextBrowser* browser_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* contents_ = nullptr;
    ExternalOpener openExternal_;
    bool syncingTree_ = false;
};

// The program's one help window, created hidden and without a parent on first
// use. It does not keep the program running when the main window closes, and
// is deleted when the event loop ends.
THelpWindow& HelpWindow();

}  // namespace tovrin::app
