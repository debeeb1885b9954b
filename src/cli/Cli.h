#pragma once
// The command-line converter's entry points; main() only forwards to run().

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace tovrin::cli {

// Exit codes: 0 success, 1 a file failed, 2 usage error, 130 stopped by an
// interrupt before every file was converted.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStopped = 130;

// What a run needs of its surroundings beyond its output streams. The defaults
// suit a test: no standard input, no terminal, never stopped.
struct RunContext {
    std::istream* standardInput = nullptr;  // for `--files-from -`; none reads as empty
    bool errIsTerminal = false;             // draw the progress line on `err`
    int terminalColumns = 80;
    // Set (from a signal handler) to stop between files: the files being
    // converted are finished, the others are not started.
    const std::atomic<bool>* stop = nullptr;
};

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const RunContext& context = {});

// `--dump [--summary] FILE`: the loaded drawing database as JSON.
int dumpMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Everything else: conversion of drawings and raster files.
int convertMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const RunContext& context = {});

}  // namespace tovrin::cli
