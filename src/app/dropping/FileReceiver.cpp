#include "FileReceiver.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QWidget>
#include <exception>

#include "DroppedNames.h"
#include "LinkResolver.h"

namespace tovrin {
namespace {

// Dropped files are opened, never moved away from where the user keeps them, so
// the drop asks for a copy whenever the drag source offers one.
void AcceptAsCopy(QDropEvent* event) {
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

}  // namespace

TFileReceiver::TFileReceiver(QWidget* owner) : QObject(owner), owner_(owner) {
    busyRetry_.setSingleShot(true);
    busyRetry_.setInterval(kBusyRetryInterval);
    connect(&busyRetry_, &QTimer::timeout, this, &TFileReceiver::OpenNext);
    if (owner_) {
        owner_->installEventFilter(this);
        owner_->setAcceptDrops(enabled_);
    }
}

TFileReceiver::~TFileReceiver() {
    if (owner_) owner_->removeEventFilter(this);
}

void TFileReceiver::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (owner_) owner_->setAcceptDrops(enabled);
}

QString TFileReceiver::DereferenceLink(const QString& linkName, QString* error) {
    const std::string link = QFile::encodeName(linkName).toStdString();
    QString message;
    try {
        return QFile::decodeName(QByteArray::fromStdString(shelllink::ResolveShellLink(link)));
    } catch (const shelllink::ShellLinkError& e) {
        message = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        message = QStringLiteral("Cannot follow the shortcut %1: %2")
                      .arg(linkName, QString::fromLocal8Bit(e.what()));
    }
    if (error) *error = message;
    return {};
}

QStringList TFileReceiver::Pending() const {
    QStringList names;
    for (const Dropped& d : pending_) names << d.name;
    return names;
}

void TFileReceiver::OpenPending() {
    Schedule();
}

bool TFileReceiver::eventFilter(QObject* watched, QEvent* event) {
    if (watched != owner_ || !enabled_) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedLocalFiles(drag->mimeData()).isEmpty()) return false;
        AcceptAsCopy(drag);
        return true;
    }
    case QEvent::Drop:
        return TakeDrop(static_cast<QDropEvent*>(event));
    default:
        return false;
    }
}

bool TFileReceiver::TakeDrop(QDropEvent* event) {
    const QStringList files = DroppedLocalFiles(event->mimeData());
    if (files.isEmpty()) return false;
    AcceptAsCopy(event);
    for (const QString& file : files) {
        pending_.push_back({file, !noDereferenceLinks_ && IsShellLinkName(file)});
    }
    if (popupOnDrop_) BringOwnerToFront();
    Schedule();
    return true;
}

void TFileReceiver::BringOwnerToFront() {
    QWidget* window = owner_->window();
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

// One queued call at a time: drops, the busy timer and OpenPending may all ask
// before the event loop gets round to it.
void TFileReceiver::Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled_ = false;
            OpenNext();
        },
        Qt::QueuedConnection);
}

// The handlers run nested event loops (modal dialogs, the background load), in
// which the queued call, the timer or another drop can come back here; `opening_`
// keeps those from starting a second file before the first call has returned.
void TFileReceiver::OpenNext() {
    if (opening_ || pending_.empty()) return;
    if (Busy && Busy()) {
        busyRetry_.start();
        return;
    }
    const Dropped next = pending_.front();
    pending_.pop_front();

    // A handler may close the window, and the receiver with it; the handlers are
    // copied so the one running is not destroyed under itself.
    QPointer<TFileReceiver> self(this);
    opening_ = true;
    try {
        QString file = next.name;
        if (next.follow) {
            QString error;
            file = DereferenceLink(next.name, &error);
            if (file.isEmpty()) {
                LinkErrorEvent onLinkError = OnLinkError;
                if (onLinkError) {
                    onLinkError(this, next.name, error);
                } else {
                    qWarning("%s", qUtf8Printable(error));
                }
            }
        }
        if (self && !file.isEmpty()) {
            OpenFileEvent onOpenFile = OnOpenFile;
            if (onOpenFile) onOpenFile(this, file);
        }
    } catch (...) {
        if (self) {
            opening_ = false;
            if (!pending_.empty()) Schedule();
        }
        throw;
    }
    if (!self) return;
    opening_ = false;
    if (!pending_.empty()) Schedule();
}

}  // namespace tovrin
