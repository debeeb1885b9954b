#pragma once
// The converter's command line: the table of its options, which the parser and
// --help both read, and what a command line asks for.

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConvertVector.h"
#include "ProgramSettings.h"

namespace tovrin::cli {

// A command line the converter cannot run; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    const char* shortName;  // "-o"; nullptr when there is none
    const char* name;       // "--output"
    const char* value;      // "FILE"; nullptr for an option without a value
};

// Every option the converter accepts (--dump and --summary included, which the
// dump mode reads). An option the parser knows is in this table, and --help
// names each one of them.
const std::vector<OptionSpec>& OptionTable();

// The --help text: every option of the table, the output formats, the --param
// names and values and the exit statuses, in lines of at most 80 columns.
std::string HelpText();

struct ConvertOptions {
    bool help = false;
    std::vector<std::string> inputs;  // positional inputs, then the --files-from lists
    std::string output;               // -o
    std::string outDir;               // -d
    int formatIndex = 0;              // with -d: from --format or the settings
    std::string paramsFile;           // --params
    std::vector<std::string> params;  // --param NAME=VALUE, in order
    std::string writeParams;          // --write-params
    unsigned jobs = 0;                // --jobs; 0 one per core
    VectorPageOptions page;
    bool report = false;
    ProgramSettings settings;  // --settings, then the options that override it
};

// Parses the converter's arguments; the settings options apply after --settings
// is read. `standardInput` serves `--files-from -` (nullptr: empty). Throws
// UsageError.
ConvertOptions ParseConvertArgs(const std::vector<std::string>& args, std::istream* standardInput);

}  // namespace tovrin::cli
