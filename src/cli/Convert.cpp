#include <ostream>

#include "Cli.h"

namespace tovrin::cli {

// Placeholder until conversion lands.
int convertMain(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "tovrindxf-convert: conversion is not available yet\n";
    return 2;
}

}  // namespace tovrin::cli
