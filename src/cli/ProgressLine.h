#pragma once
// The line on a terminal that shows how far a run of many files has got:
// "[37/200] plan-12.dxf", redrawn in place and cleared at the end.

#include <cstddef>
#include <ostream>
#include <string>

namespace tovrin::cli {

class ProgressLine {
public:
    // `enabled` only when the stream is a terminal: pipes and log files get no
    // carriage returns. `columns` is the terminal's width.
    ProgressLine(std::ostream& out, bool enabled, int columns);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` of `total` files finished, `name` the last one reported.
    void Show(size_t done, size_t total, const std::string& name);
    // Removes the line, so that other output starts at the left margin; the next
    // Show draws it again.
    void Clear();

private:
    std::ostream& out_;
    bool enabled_;
    size_t columns_;
    size_t shown_ = 0;  // characters of the line on the screen
};

}  // namespace tovrin::cli
