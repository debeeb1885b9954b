#include <atomic>
#include <csignal>
#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Cli.h"
#include "ConvertVector.h"

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The first Ctrl+C lets the files under way finish, so that no temporary file
// is left in the output folder; the handler is then reset, and a second one
// ends the program at once.
extern "C" void RequestStop(int) {
    stopRequested = true;
}

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    InstallStopHandler();
    tovrin::cli::RunContext context;
    context.standardInput = &std::cin;
    context.errIsTerminal = isatty(STDERR_FILENO) == 1;
    context.terminalColumns = context.errIsTerminal ? TerminalColumns() : 80;
    context.stop = &stopRequested;
    const int code = tovrin::cli::run(args, std::cout, std::cerr, context);
    // The application object PDF and SVG output made goes while main() runs.
    tovrin::cli::FinishVectorOutput();
    return code;
}
