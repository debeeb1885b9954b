#pragma once
// Reader state of one DXF load: the cursor over the file's lines, the current
// group-code/value pair and the block context, shared by the section driver and
// every parser.
//
// Parser contract: a parser is called right after ReadPair returned the pair
// ("0", entity name); it reads pairs until one with code "0" (POLYLINE: until
// ("0", "SEQEND")), then calls StepBack() so the driver reads that pair again and
// no further test of the current pass matches.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Drawing.h"

namespace tovrin::dxf {

class DxfReader {
public:
    // `text` must outlive the reader. Takes the block context and decimal
    // separator from `drawing`.
    DxfReader(Drawing& drawing, std::string_view text, std::string fileName);

    Drawing& drawing;
    DrawingExtents& extents;

    int32_t LineCount = 0;
    // Index (from 0) of the next line to read.
    int32_t Cursor = 0;
    // The current pair, trimmed of characters 0..32 at both ends; views into the text.
    std::string_view GroupCode;
    std::string_view GroupValue;

    DxfString CurrentBlockName;
    float BlockBaseX = 0;
    float BlockBaseY = 0;
    bool InEntitiesSection = false;

    // Reads the pair at Cursor; throws LoadError (EndOfFile) for a line past the end.
    void ReadPair();
    // Moves Cursor back by 2 onto the pair just read and empties the current pair.
    void StepBack();
    // Puts Cursor on a line read recently (at most kHistory lines back) or 0.
    void SetCursor(int32_t line);

    // Conversions of GroupValue. Throw LoadError (Conversion) with the platform's
    // messages "'%s' is not a valid floating point value" / "... integer value".
    float Float() const;
    // A coordinate: the value minus a base point component, stored in single precision.
    float Coord(float base) const;
    // The value with the full precision of the conversion (finite).
    double Number() const;
    int Int() const;
    // Rounds to single precision; a value beyond its range fails like a
    // conversion of the current value.
    float ToSingle(double v) const;
    // A shared copy of GroupValue; repeated names share one copy.
    DxfString Text();
    DxfString Intern(std::string_view s);

    // The vertex count to allocate for an announced count: never negative, never
    // more than the pairs left in the file could fill, and all announced counts of
    // one load together never more than the file's pairs, so a hostile count
    // cannot exhaust memory. Honest files never reach either limit.
    int VertexAllowance(int announced);

    bool CodeIs(std::string_view code) const { return GroupCode == code; }

    // Throws LoadError of `kind` naming this file and the line (1-based) of the
    // value just read.
    [[noreturn]] void Fail(LoadErrorKind kind, const std::string& message) const;

    const std::string& fileName() const { return fileName_; }

    // Names what is being read for the end-of-file report: the pair just read
    // (an entity, a block or a header variable) and its line.
    void Enter(std::string_view what);
    std::string_view context() const { return context_; }
    int32_t contextLine() const { return contextLine_; }
    void SetContext(std::string_view what, int32_t line) {
        context_ = what;
        contextLine_ = line;
    }

    // The decimal separator numbers are read with ('.' or ',').
    char separator = '.';

    // Interned constants.
    DxfString kLayerZero, kByLayer, kNoBlock, kStandard, kAnsi31, kEmpty;

    static constexpr int kHistory = 8;  // a power of two

private:
    std::string_view NextLine();
    [[noreturn, gnu::cold, gnu::noinline]] void FailEndOfFile() const;

    std::string_view text_;
    std::string fileName_;
    // Byte offset of the start of line Cursor.
    size_t pos_ = 0;
    // Start offsets of the most recent lines, by line index modulo kHistory, so a
    // parser can step back without a table of every line.
    size_t history_[kHistory] = {};
    std::unordered_map<std::string_view, DxfString> pool_;
    int64_t vertexBudget_ = 0;
    std::string_view context_;
    int32_t contextLine_ = 0;
};

// Line count of a text split at "\n" (a last line without "\n" counts).
int64_t CountLines(std::string_view text);

// Trims characters 0..32 from both ends.
std::string_view TrimDxf(std::string_view s);

}  // namespace tovrin::dxf
