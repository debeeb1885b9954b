#pragma once
// The program's modal message boxes, each with an OK button.

#include <QMessageBox>
#include <QString>

#include "AppInfo.h"

namespace tovrin::app {

// The program's own warnings ("The file doesn't exist.", "Out of memory.").
inline void ShowWarning(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, parent);
    box.exec();
}

// An error that ended a command: the general error handler's box, titled with
// the application title.
inline void ShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kAppTitle).trimmed(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace tovrin::app
