#pragma once
// The application object, with the general error handler: an error that a
// command did not handle itself is shown in a message box, and the program
// goes on with its next event.

#include <QApplication>
#include <exception>

namespace tovrin::app {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error that escaped a command: "Out of memory." as the program's
// warning, anything else with its message, titled with the application title.
void ShowException(const std::exception_ptr& error, QWidget* parent = nullptr);

// Runs `command`, reporting any error it throws through ShowException; the
// command is simply over afterwards. Returns false when it failed.
template <class Fn>
bool RunCommand(QWidget* parent, Fn&& command) {
    try {
        command();
        return true;
    } catch (...) {
        ShowException(std::current_exception(), parent);
        return false;
    }
}

}  // namespace tovrin::app
