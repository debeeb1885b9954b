// The application object fonts and the PDF writer need, made on demand for
// programs without a window (the converter).
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

#include "FontFaces.h"
#include "VectorFile.h"

namespace tovrin::vector {

namespace {

// The application object made here, if any.
QGuiApplication* ownApplication = nullptr;

// Qt's debug output and warnings (a missing runtime folder, font notes) would
// only clutter a command-line program's messages; its own errors say what failed.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void EnsureGuiApplication() {
    QCoreApplication* existing = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication*>(existing)) return;
    if (existing) throw VectorFileError("PDF and SVG output need a graphical application object");
    // The arguments must outlive the application object; "-platform offscreen"
    // wins over QT_QPA_PLATFORM, so no display is ever opened.
    static char name[] = "tovrindxf-convert";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    static int argc = 3;
    qInstallMessageHandler(QuietMessages);
    ownApplication = new QGuiApplication(argc, argv);
}

void ReleaseGuiApplication() {
    if (!ownApplication) return;
    delete ownApplication;
    ownApplication = nullptr;
    // The fonts handed to the font database went with it.
    ForgetRegisteredFonts();
    qInstallMessageHandler(nullptr);
}

}  // namespace tovrin::vector
