#include "HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

#include "AppInfo.h"
#include "ManualContents.h"

namespace tovrin::app {

namespace {

constexpr int kUrlRole = Qt::UserRole;

void AddEntries(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<ContentsEntry>& entries) {
    // A little air between the rows, as in the pages' own lists.
    const QSize rowSize(0, tree->fontMetrics().height() + 8);
    for (const ContentsEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.title);
        item->setToolTip(0, entry.title);
        item->setData(0, kUrlRole, ManualUrl(entry.href));
        item->setSizeHint(0, rowSize);
        AddEntries(item, tree, entry.children);
    }
}

QTreeWidgetItem* FindItem(QTreeWidgetItem* item, const QUrl& url) {
    if (item->data(0, kUrlRole).toUrl() == url) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindItem(item->child(i), url)) return found;
    return nullptr;
}

// A tool bar command: the desktop theme's icon where there is one, else the
// style's; the keys are named in the tool tip.
QAction* MakeAction(QWidget* owner, const char* themeIcon, QStyle::StandardPixmap fallback,
                    const QString& text, const QKeySequence& keys) {
    const QIcon icon =
        QIcon::fromTheme(QString::fromLatin1(themeIcon), owner->style()->standardIcon(fallback));
    auto* action = new QAction(icon, text, owner);
    action->setShortcut(keys);
    const QString keyName = keys.toString(QKeySequence::NativeText);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(text, keyName));
    return action;
}

}  // namespace

THelpWindow::THelpWindow(QWidget* parent)
    : QMainWindow(parent), openExternal_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setWindowTitle(QString::fromUtf8(kProductName) + QStringLiteral(" \u2014 Help"));
    setObjectName(QStringLiteral("HelpWindow"));
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenLinks(false);  // every link goes through OpenLink
    browser_->document()->setDocumentMargin(14);
    browser_->setFrameShape(QFrame::NoFrame);

    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("HelpContents"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setUniformRowHeights(true);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->header()->setStretchLastSection(true);
    tree_->setIndentation(16);
    tree_->setMinimumWidth(180);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tree_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 730});
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    back_ = MakeAction(this, "go-previous", QStyle::SP_ArrowBack, tr("Back"), QKeySequence::Back);
    back_->setEnabled(false);
    forward_ = MakeAction(this, "go-next", QStyle::SP_ArrowForward, tr("Forward"),
                          QKeySequence::Forward);
    forward_->setEnabled(false);
    contents_ = MakeAction(this, "help-contents", QStyle::SP_FileDialogContentsView, tr("Contents"),
                           QKeySequence(Qt::ALT | Qt::Key_Home));

    auto* close = new QAction(tr("Close"), this);
    QList<QKeySequence> closeKeys{QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)};
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(keys)) closeKeys.append(keys);
    close->setShortcuts(closeKeys);
    addAction(close);

    auto* bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("HelpNavigation"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(back_);
    bar->addAction(forward_);
    bar->addSeparator();
    bar->addAction(contents_);
    setContextMenuPolicy(Qt::NoContextMenu);  // no menu to hide the tool bar

    statusBar()->setSizeGripEnabled(true);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(contents_, &QAction::triggered, this, [this] { Navigate(ManualUrl(QString())); });
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &THelpWindow::OpenLink);
    connect(browser_, &QTextBrowser::sourceChanged, this, &THelpWindow::SelectContentsItem);
    connect(browser_, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            &THelpWindow::ShowLinkTarget);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !syncingTree_) Navigate(item->data(0, kUrlRole).toUrl());
    });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Navigate(item->data(0, kUrlRole).toUrl()); });

    BuildContentsTree();
    browser_->setSource(ManualUrl(QString()));
    resize(980, 700);
}

THelpWindow::~THelpWindow() = default;

void THelpWindow::BuildContentsTree() {
    QFile index(QStringLiteral(":/manual/index.html"));
    if (!index.open(QIODevice::ReadOnly)) return;
    AddEntries(nullptr, tree_, ReadContents(QString::fromUtf8(index.readAll())));
}

// Shown first, so that the page is laid out at the window's size before it
// scrolls to an anchor.
void THelpWindow::ShowContents() {
    PresentWindow();
    Navigate(ManualUrl(QString()));
}

void THelpWindow::ShowTopic(const QString& page) {
    PresentWindow();
    Navigate(ManualUrl(page));
}

QUrl THelpWindow::CurrentUrl() const { return browser_->source(); }

void THelpWindow::SetExternalOpener(ExternalOpener opener) { openExternal_ = std::move(opener); }

void THelpWindow::OpenLink(const QUrl& link) {
    const QUrl url = browser_->source().resolved(link);
    if (url.scheme() == u"qrc")
        Navigate(url);
    else
        openExternal_(url);
}

void THelpWindow::Navigate(const QUrl& requested) {
    const QUrl url = IsManualPage(requested) ? requested : ManualUrl(QString());
    if (url != browser_->source()) {
        browser_->setSource(url);  // scrolls to the fragment, or to the top
        return;
    }
    // The same place again: go back to it after the reader scrolled away.
    if (url.hasFragment()) {
        browser_->scrollToAnchor(url.fragment());
    } else {
        browser_->verticalScrollBar()->setValue(0);
        browser_->horizontalScrollBar()->setValue(0);
    }
}

void THelpWindow::PresentWindow() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// Marks the contents entry of the page now shown: its section when the
// contents list the section, else the page.
void THelpWindow::SelectContentsItem(const QUrl& url) {
    QTreeWidgetItem* found = nullptr;
    for (const QUrl& candidate : {url, PageOf(url)}) {
        for (int i = 0; i < tree_->topLevelItemCount() && !found; ++i)
            found = FindItem(tree_->topLevelItem(i), candidate);
        if (found) break;
    }
    syncingTree_ = true;
    if (found) {
        tree_->setCurrentItem(found);
        tree_->scrollToItem(found);
    } else {
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
    }
    syncingTree_ = false;
}

void THelpWindow::ShowLinkTarget(const QUrl& link) {
    const QUrl url = browser_->source().resolved(link);
    if (link.isEmpty() || url.scheme() == u"qrc")
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(url.scheme() == u"mailto" ? url.path() : url.toString());
}

THelpWindow& HelpWindow() {
    static QPointer<THelpWindow> window;
    if (!window) {
        window = new THelpWindow;
        // Gone before the application object, which a top-level widget must not outlive.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete window.data(); });
    }
    return *window;
}

}  // namespace tovrin::app
