#include "Application.h"

#include <new>
#include <stdexcept>

#include "Drawing.h"
#include "Messages.h"

namespace tovrin::app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception(), activeWindow());
        return false;
    }
}

void ShowException(const std::exception_ptr& error, QWidget* parent) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        ShowWarning(parent, QStringLiteral("Out of memory."));
    } catch (const dxf::LoadError& e) {
        if (e.kind == dxf::LoadErrorKind::OutOfMemory || e.kind == dxf::LoadErrorKind::MissingFile)
            ShowWarning(parent, QString::fromStdString(e.message));
        else
            ShowError(parent, QString::fromStdString(e.what()));
    } catch (const std::exception& e) {
        ShowError(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(parent, QStringLiteral("An unknown error occurred."));
    }
}

}  // namespace tovrin::app
