#include "Startup.h"

#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "AppInfo.h"
#include "Application.h"
#include "DrawForm.h"
#include "Icons.h"
#include "ImageIO.h"
#include "ProgramSettings.h"
#include "FormSplash.h"

namespace tovrin::app {

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine cl;
    bool optionsEnded = false;
    for (const QString& a : arguments) {
        if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            if (a == QLatin1String("--")) {
                optionsEnded = true;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                cl.action = CommandLine::Action::Help;
                return cl;
            } else if (a == QLatin1String("--version") || a == QLatin1String("-V")) {
                cl.action = CommandLine::Action::Version;
                return cl;
            } else {
                cl.action = CommandLine::Action::Error;
                cl.error = QStringLiteral("unknown option \"%1\"").arg(a);
                return cl;
            }
            continue;
        }
        if (cl.file.isEmpty()) cl.file = a;
    }
    return cl;
}

QString UsageText() {
    return QStringLiteral(
               "Usage: %1 [OPTIONS] [FILE]\n"
               "\n"
               "%2 %3: a viewer for DXF drawings and raster pictures.\n"
               "Opens FILE (a .dxf drawing or a picture) when the window first shows;\n"
               "without FILE a splash window shows while the program starts.\n"
               "\n"
               "Options:\n"
               "  -h, --help       print this text and exit\n"
               "  -V, --version    print the version and exit\n"
               "  --               treat what follows as a file name\n"
               "  Qt's own options (for example -platform, -style) are accepted too.\n"
               "\n"
               "To convert drawings without the window, use tovrindxf-convert.\n")
        .arg(QString::fromUtf8(kExecutableName), QString::fromUtf8(kProductName),
             QString::fromUtf8(kVersion));
}

namespace {

// --help and --version work without a display, before the application object
// (which needs one) exists.
int EarlyAction(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    // Qt's own options take a value; they are not ours to judge here.
    QStringList ours;
    for (const QString& a : args) {
        if (a == QLatin1String("--")) break;
        if (a == QLatin1String("--help") || a == QLatin1String("-h") ||
            a == QLatin1String("--version") || a == QLatin1String("-V")) {
            ours << a;
            break;
        }
    }
    if (ours.isEmpty()) return -1;
    const CommandLine cl = ParseCommandLine(ours);
    if (cl.action == CommandLine::Action::Help) {
        std::fputs(UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    std::printf("%s %s\n", kProductName, kVersion);
    return 0;
}

// Without a display the window system cannot start; say so plainly instead of
// letting the platform layer abort.
bool DisplayAvailable(int argc, char** argv) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* v = std::getenv(name); v && *v) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

}  // namespace

int RunProgram(int argc, char** argv) {
    if (const int status = EarlyAction(argc, argv); status >= 0) return status;
    if (!DisplayAvailable(argc, argv)) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
                     "is set).\nTo convert drawings without a window, use tovrindxf-convert.\n",
                     kExecutableName);
        return 1;
    }

    TApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kExecutableName));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    QApplication::setDesktopFileName(QString::fromUtf8(kExecutableName));
    QApplication::setWindowIcon(ApplicationIcon());

    const CommandLine cl = ParseCommandLine(app.arguments().mid(1));
    if (cl.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "%s: %s\n\n%s", kExecutableName, cl.error.toLocal8Bit().constData(),
                     UsageText().toLocal8Bit().constData());
        return 2;
    }

    try {
        auto form = StartWindows(cl, SettingsFilePath(CurrentExecutablePath()));
        QApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(form.get(), &TDrawForm::Closed, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        return app.exec();
    } catch (...) {
        ShowException(std::current_exception());
        return 1;
    }
}

std::unique_ptr<TDrawForm> StartWindows(const CommandLine& cl, const std::string& settingsPath,
                                        int splashMs, bool* splashShown) {
    // The splash comes first and paints at once, only when no file is named.
    std::unique_ptr<TFormSplash> splash;
    if (cl.file.isEmpty()) {
        splash = std::make_unique<TFormSplash>(splashMs);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }
    if (splashShown) *splashShown = bool(splash);

    TImageIO::InstallGifEncoder();
    auto form = std::make_unique<TDrawForm>(settingsPath, cl.file);
    form->CreateDialogs();

    // The splash stays for its display time even when everything is ready sooner.
    if (splash) {
        while (!splash->FormCloseQuery()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        splash->close();
        splash.reset();
    }
    form->showMaximized();
    return form;
}

}  // namespace tovrin::app
