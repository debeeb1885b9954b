#include "ProgressLine.h"

#include <algorithm>

namespace tovrin::cli {

ProgressLine::ProgressLine(std::ostream& out, bool enabled, int columns)
    : out_(out), enabled_(enabled), columns_(size_t(std::max(columns, 20))) {}

void ProgressLine::Show(size_t done, size_t total, const std::string& name) {
    if (!enabled_) return;
    std::string line = "[" + std::to_string(done) + "/" + std::to_string(total) + "]";
    // One column short of the width: a line that fills it wraps on some
    // terminals, and the carriage return then goes back to the wrong row.
    const size_t room = columns_ - 1;
    if (!name.empty() && line.size() + 5 < room) {
        const size_t left = room - line.size() - 1;
        line += ' ';
        // Keep the end of a long name, where the file name is.
        line += name.size() <= left ? name : "..." + name.substr(name.size() - (left - 3));
    }
    line.resize(std::min(line.size(), room));
    std::string text = "\r" + line;
    if (line.size() < shown_) text += std::string(shown_ - line.size(), ' ') + "\r" + line;
    out_ << text << std::flush;
    shown_ = line.size();
}

void ProgressLine::Clear() {
    if (!enabled_ || shown_ == 0) return;
    out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace tovrin::cli
