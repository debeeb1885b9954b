#pragma once
// `--param NAME=VALUE`: the common image output parameters by name, as a user
// types them, e.g. jpeg.quality=90 or tiff.compression=g4.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "IOParams.h"

namespace tovrin::cli {

// A wrong name or value; the message lists what is accepted.
class ParamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One word a parameter accepts. For a "colors" parameter `value` is the bits per
// sample and `samples` the samples per pixel of the parameter dialog's "Colors"
// item; for the others `value` is the stored value.
struct ParamWord {
    const char* word;
    int32_t value;
    int32_t samples = 0;
    bool alias = false;  // another word for the item before it ("2" for "bw")
};

struct ParamSpec {
    enum class Kind { Number, Flag, Choice, Colors };
    const char* name;  // "jpeg.quality"
    Kind kind;
    int32_t lo = 0, hi = 0;        // Number: the accepted range
    std::vector<ParamWord> words;  // Choice and Colors, in the dialog's order
    const char* help;              // what it sets, for --help
};

// Every parameter --param knows, in the order --help lists them.
const std::vector<ParamSpec>& ParamTable();

// The values a parameter accepts as --help and the messages write them:
// "0..100", "0|1", "none|rle".
std::string ParamValues(const ParamSpec& spec);

// Applies the assignments, in order, to `params` (later ones of the same name
// win). The "colors" values set the bits per sample and samples per pixel, one
// pair the set holds for every format, so two different ones are refused; a
// TIFF photometric choice fixes or frees the colours as the dialog does; the fax
// codings need black and white. Throws ParamError, leaving `params` unchanged.
void ApplyParams(const std::vector<std::string>& assignments, TIOParamsVals& params);

// The parameter list of --help: one entry per parameter, lines of at most
// `width` columns.
std::string ParamHelp(int width);

}  // namespace tovrin::cli
