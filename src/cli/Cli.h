#pragma once
// The command-line converter's entry points; main() only forwards to run().

#include <iosfwd>
#include <string>
#include <vector>

namespace tovrin::cli {

// Exit codes: 0 success, 1 a file failed, 2 usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `--dump [--summary] FILE`: the loaded drawing database as JSON.
int dumpMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Everything else: conversion of drawings and raster files.
int convertMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tovrin::cli
