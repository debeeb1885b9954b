#include "FileList.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tovrin::cli {

std::vector<std::string> ReadFileList(std::istream& in, const std::string& name) {
    std::vector<std::string> paths;
    std::string line;
    size_t lineNumber = 1;
    const auto finish = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) paths.push_back(std::move(line));
        line.clear();
    };
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        const char c = *it;
        if (c == '\n') {
            finish();
            ++lineNumber;
            continue;
        }
        if (c == '\0')
            throw FileListError("the list " + name + " is not a text file (line " +
                                std::to_string(lineNumber) + " holds a NUL byte)");
        if (line.size() >= kMaxListLine)
            throw FileListError("line " + std::to_string(lineNumber) + " of the list " + name +
                                " is longer than " + std::to_string(kMaxListLine) +
                                " bytes: not a list of file names");
        line += c;
    }
    if (in.bad()) throw FileListError("cannot read the list " + name);
    finish();
    return paths;
}

std::vector<std::string> ReadFileList(const std::string& path, std::istream& standardInput) {
    if (path == "-") return ReadFileList(standardInput, "on standard input");
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw FileListError("cannot read the list " + path + ": Is a directory");
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno != 0 ? errno : ENOENT;
        throw FileListError("cannot open the list " + path + ": " +
                            std::generic_category().message(error));
    }
    return ReadFileList(file, path);
}

}  // namespace tovrin::cli
