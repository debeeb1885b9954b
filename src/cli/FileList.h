#pragma once
// `--files-from LIST`: input names from a file or from standard input, for lists
// too long for a command line.

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrin::cli {

// A list that cannot be read; the message names it and says why.
class FileListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A path is far shorter (PATH_MAX is 4096); a longer line means the file is not
// a list of paths, and reading it whole could take all the memory there is.
inline constexpr size_t kMaxListLine = 65536;

// One path a line: a carriage return before the line feed is dropped, blank
// lines (nothing but spaces and tabs) are skipped, and anything else, blanks
// within and around a name included, is the path. `name` is used in messages. Throws FileListError
// for a line longer than kMaxListLine, a NUL byte (not a text file), or a read error.
std::vector<std::string> ReadFileList(std::istream& in, const std::string& name);

// The same from the file `path`; "-" reads `standardInput`. Throws
// FileListError when the file cannot be opened, naming it and the reason.
std::vector<std::string> ReadFileList(const std::string& path, std::istream& standardInput);

}  // namespace tovrin::cli
