#pragma once
// Answers the modal windows that the code under test opens (message boxes,
// dialogs), so a headless test can run a command that waits on one.
//
//   ModalDriver modals;
//   modals.Expect([](QWidget* w) { ... inspect ...; static_cast<QDialog*>(w)->accept(); });
//   window.Open1Click();   // returns once the dialog was answered
//
// Every modal window that appears is handed to the next queued handler, which
// must close it. A modal window with no handler left, or one a handler left
// open, is recorded in `Unexpected` and rejected, so a test fails instead of
// hanging.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tovrin::test {

class ModalDriver {
public:
    using Handler = std::function<void(QWidget* modal)>;

    ModalDriver() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalDriver() { timer_.stop(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    void Expect(Handler h) { handlers_.push_back(std::move(h)); }
    // Shorthands: note the window's title and text, then press OK / Cancel.
    void ExpectAccept() { Expect([](QWidget* w) { Close(w, true); }); }
    void ExpectReject() { Expect([](QWidget* w) { Close(w, false); }); }

    size_t Pending() const { return handlers_.size(); }

    // Title and text of every modal window seen, in order ("title|text"; the text
    // is a message box's text, empty for other windows).
    std::vector<std::string> Seen;
    std::vector<std::string> Unexpected;

    static std::string Describe(QWidget* w) {
        std::string s = w->windowTitle().toStdString() + "|";
        if (auto* box = qobject_cast<QMessageBox*>(w)) s += box->text().toStdString();
        return s;
    }
    static void Close(QWidget* w, bool ok) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            box->done(ok ? QMessageBox::Ok : QMessageBox::Cancel);
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            ok ? d->accept() : d->reject();
        } else {
            w->close();
        }
    }

private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last_) return;
        last_ = w;
        Seen.push_back(Describe(w));
        if (handlers_.empty()) {
            Unexpected.push_back(Describe(w));
            Close(w, false);
        } else {
            Handler h = std::move(handlers_.front());
            handlers_.pop_front();
            h(w);
            // A handler that stopped early (a failed ASSERT) must not hang the test.
            if (w && w->isVisible()) {
                Unexpected.push_back("left open: " + Describe(w));
                Close(w, false);
            }
        }
        // A window shown again later (the same dialog object) counts anew.
        if (!w->isVisible()) last_ = nullptr;
    }

    QTimer timer_;
    std::deque<Handler> handlers_;
    QPointer<QWidget> last_;
};

}  // namespace tovrin::test
