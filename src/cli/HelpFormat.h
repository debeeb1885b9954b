#pragma once
// Lays out the converter's help: an entry's name on the left, its description
// wrapped into a column on the right.

#include <string>

namespace tovrin::cli {

// Appends `left` (with its own leading blanks) and then `text`, wrapped at word
// boundaries into columns `column`..`width`-1. When `left` leaves no blank before
// `column`, the text starts on the next line. Lines end with "\n". A word longer
// than the column is put on a line of its own, unbroken.
void AppendHelpEntry(std::string& out, const std::string& left, const std::string& text, int column,
                     int width);

}  // namespace tovrin::cli
