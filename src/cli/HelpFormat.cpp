#include "HelpFormat.h"

#include <sstream>

namespace tovrin::cli {

void AppendHelpEntry(std::string& out, const std::string& left, const std::string& text, int column,
                     int width) {
    std::string line = left;
    const auto pad = [&](std::string& l) { l.append(size_t(column) - l.size(), ' '); };
    if (int(line.size()) >= column) {
        out += line + "\n";
        line.clear();
    }
    bool lineHasWords = false;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (lineHasWords && int(line.size() + 1 + word.size()) > width) {
            out += line + "\n";
            line.clear();
            lineHasWords = false;
        }
        if (!lineHasWords) {
            pad(line);
        } else {
            line += ' ';
        }
        line += word;
        lineHasWords = true;
    }
    if (lineHasWords || !line.empty()) out += line + "\n";
}

}  // namespace tovrin::cli
