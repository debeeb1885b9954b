#pragma once
// Process start-up: the command line, the splash window, the program's windows
// in their order, and the message loop.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

namespace tovrin {
class TDrawForm;
}

namespace tovrin::app {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString file;   // the file to open at start-up; empty for none
    QString error;  // for Action::Error
};

// Reads the arguments after the program name: "--help"/"-h", "--version"/"-V",
// "--" (what follows is a file name even if it starts with "-"), and at most one
// file; later files are ignored, unknown options are an error.
CommandLine ParseCommandLine(const QStringList& arguments);

// The text "--help" prints.
QString UsageText();

// Start-up after the application object exists: the splash window (only when
// no file is named), the main window and its dialogs in their order, the wait
// until the splash has been up for `splashMs`, then the main window maximised.
// The named file opens when the main window is first activated.
std::unique_ptr<TDrawForm> StartWindows(const CommandLine& commandLine, const std::string& settingsPath,
                                        int splashMs = 3000, bool* splashShown = nullptr);

// Runs the program; returns the process's exit status.
int RunProgram(int argc, char** argv);

}  // namespace tovrin::app
