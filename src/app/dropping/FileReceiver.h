#pragma once
// TFileReceiver: takes the files dropped on its owner window and hands them on,
// one at a time, to OnOpenFile.
//
// Opening a file shows modal dialogs and runs a long load, and the program
// that started the drag waits until the drop is answered. So the drop itself
// only accepts the files and queues their names; OnOpenFile is called later
// from the event loop, once per name in the order dropped, the next only after
// the previous call has returned, and not while the owner says it is busy
// (Busy). A name ending in ".lnk" (exactly, in that case) is followed to the
// file the shell link leads to first, unless NoDereferenceLinks is set.
//
// The receiver is a child of its owner and watches the owner's events; it sets
// the owner's acceptDrops to Enabled and leaves every other event to the owner.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class QDropEvent;

namespace tovrin {

class TFileReceiver : public QObject {
    Q_OBJECT
public:
    // One dropped file to open: the file itself or the target of a followed link.
    using OpenFileEvent = std::function<void(TFileReceiver* sender, const QString& fileName)>;
    // A dropped link that could not be followed; `message` names the link and says why.
    using LinkErrorEvent =
        std::function<void(TFileReceiver* sender, const QString& linkName, const QString& message)>;
    // True while the owner is loading or rendering and must not be asked to open a file.
    using BusyQuery = std::function<bool()>;

    // Milliseconds between looks at Busy while names wait for a busy owner;
    // the owner can also call OpenPending the moment it becomes idle.
    static constexpr int kBusyRetryInterval = 100;

    explicit TFileReceiver(QWidget* owner);
    ~TFileReceiver() override;

    QWidget* Owner() const { return owner_; }

    // Whether the owner accepts dropped files (default true).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Hand links on as they are instead of following them (default false).
    bool NoDereferenceLinks() const { return noDereferenceLinks_; }
    void SetNoDereferenceLinks(bool on) { noDereferenceLinks_ = on; }
    // Bring the owner's window to the front when files are dropped (default false).
    bool PopupOnDrop() const { return popupOnDrop_; }
    void SetPopupOnDrop(bool on) { popupOnDrop_ = on; }

    OpenFileEvent OnOpenFile;
    LinkErrorEvent OnLinkError;
    BusyQuery Busy;

    // The file a shell link leads to on this computer (see LinkResolver.h for
    // where it looks). Empty when the link cannot be followed, with the reason,
    // which names the link, in `error`.
    static QString DereferenceLink(const QString& linkName, QString* error = nullptr);

    // Dropped names not handed on yet, in order.
    QStringList Pending() const;
    // Asks for the waiting names to be handed on from the event loop; for the
    // owner to call when it stops being busy.
    void OpenPending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Dropped {
        QString name;
        bool follow;  // a link to follow, decided when it was dropped
    };

    bool TakeDrop(QDropEvent* event);
    void BringOwnerToFront();
    void Schedule();
    void OpenNext();

    QPointer<QWidget> owner_;
    bool enabled_ = true;
    bool noDereferenceLinks_ = false;
    bool popupOnDrop_ = false;

    std::deque<Dropped> pending_;
    bool scheduled_ = false;
    bool opening_ = false;
    QTimer busyRetry_;
};

}  // namespace tovrin
