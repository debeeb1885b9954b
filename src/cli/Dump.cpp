#include <ostream>

#include "Cli.h"

namespace tovrin::cli {

// Placeholder until the reader lands.
int dumpMain(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "tovrindxf-convert: --dump is not available yet\n";
    return 2;
}

}  // namespace tovrin::cli
