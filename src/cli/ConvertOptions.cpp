#include "ConvertOptions.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>

#include "BatchScheduler.h"
#include "ConvertNames.h"
#include "FileList.h"
#include "IniFile.h"
#include "RenderDrawing.h"

namespace tovrin::cli {

namespace {

namespace fs = std::filesystem;

int32_t IntArg(const std::string& option, const std::string& value) {
    auto n = ParseInt32(value);
    if (!n) throw UsageError("the value of " + option + " is not an integer: '" + value + "'");
    return *n;
}

int32_t RangeArg(const std::string& option, const std::string& value, int lo, int hi) {
    int32_t n = IntArg(option, value);
    if (n < lo || n > hi)
        throw UsageError("the value of " + option + " must be " + std::to_string(lo) + " to " +
                         std::to_string(hi));
    return n;
}

// The table entry of an argument: "-o", "--output", or "--output=FILE" (then
// `inlineValue` gets FILE). Nothing for a positional argument.
const OptionSpec* FindOption(const std::string& arg, std::optional<std::string>& inlineValue) {
    if (arg.size() < 2 || arg[0] != '-') return nullptr;
    std::string name = arg;
    inlineValue.reset();
    if (arg.rfind("--", 0) == 0) {
        if (const size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
    }
    for (const OptionSpec& o : OptionTable())
        if (name == o.name || (o.shortName && name == o.shortName)) return &o;
    throw UsageError("unknown option " + arg);
}

void ApplySettingsOption(const std::string& opt, const std::string& v, ProgramSettings& s) {
    if (opt == "--color-mode")
        s.ColorMode = RangeArg(opt, v, 0, 1);
    else if (opt == "--size-mode")
        s.SizeMode = RangeArg(opt, v, 0, 4);
    else if (opt == "--width")
        s.TargetWidth = RangeArg(opt, v, 1, int(render::kMaxRenderSide));
    else if (opt == "--height")
        s.TargetHeight = RangeArg(opt, v, 1, int(render::kMaxRenderSide));
    else if (opt == "--extents")
        s.ExtentsMode = RangeArg(opt, v, 0, 3);
    else if (opt == "--font")
        s.FontName = v;
    else if (opt == "--dpi") {
        const size_t comma = v.find(',');
        s.DpiX = RangeArg(opt, v.substr(0, comma), 1, 65535);
        s.DpiY = comma == std::string::npos ? s.DpiX : RangeArg(opt, v.substr(comma + 1), 1, 65535);
    }
}

bool IsSettingsOption(const std::string& name) {
    for (const char* s :
         {"--color-mode", "--size-mode", "--width", "--height", "--extents", "--font", "--dpi"})
        if (name == s) return true;
    return false;
}

// Checks what the options ask for together, once the settings are known.
void CheckCombination(ConvertOptions& o, const std::string& format, bool emptyLists) {
    if (o.inputs.empty()) {
        if (!o.writeParams.empty() && o.output.empty() && o.outDir.empty()) return;
        throw UsageError(emptyLists ? "no input file given (the lists named none)"
                                    : "no input file given");
    }
    if (o.output.empty() == o.outDir.empty())
        throw UsageError("give either -o OUTPUT or -d OUTDIR");
    if (!o.output.empty() && o.inputs.size() != 1)
        throw UsageError("-o takes exactly one input; use -d for several");
    if (!o.output.empty() && !format.empty())
        throw UsageError("--format goes with -d; -o takes the output's extension");
    if (o.outDir.empty()) {
        o.formatIndex = -1;
    } else if (!format.empty()) {
        const auto f = ParseOutputFormat(format);
        if (!f) throw UsageError("unknown format '" + format + "'");
        o.formatIndex = *f;
    } else {
        o.formatIndex = o.settings.BatchFormatIndex;
        if (o.formatIndex < 0 || o.formatIndex >= kOutputFormatCount)
            throw UsageError("the batch format index " + std::to_string(o.formatIndex) +
                             " of the settings names no format; give --format");
    }
    const bool vectorOutput =
        o.outDir.empty() ? IsVectorOutput(o.output) : o.formatIndex >= kPdfFormat;
    if (o.page.given()) {
        if (!VectorOutputAvailable()) throw UsageError(kNoVectorOutput);
        if (const std::string problem = CheckVectorPageOptions(o.page); !problem.empty())
            throw UsageError(problem);
        if (!vectorOutput)
            throw UsageError("--page and --orientation apply only to PDF and SVG output");
    }
    if (vectorOutput && !VectorOutputAvailable()) throw UsageError(kNoVectorOutput);
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
    static const std::vector<OptionSpec> table = {
        {"-o", "--output", "FILE"},
        {"-d", "--dir", "OUTDIR"},
        {nullptr, "--format", "INDEX|EXT"},
        {nullptr, "--files-from", "LIST"},
        {nullptr, "--settings", "FILE"},
        {nullptr, "--color-mode", "N"},
        {nullptr, "--size-mode", "N"},
        {nullptr, "--width", "N"},
        {nullptr, "--height", "N"},
        {nullptr, "--extents", "N"},
        {nullptr, "--font", "NAME"},
        {nullptr, "--dpi", "X[,Y]"},
        {nullptr, "--params", "FILE"},
        {nullptr, "--param", "NAME=VALUE"},
        {nullptr, "--write-params", "FILE"},
        {nullptr, "--page", "SIZE"},
        {nullptr, "--orientation", "portrait|landscape"},
        {"-j", "--jobs", "N"},
        {nullptr, "--report", nullptr},
        {"-h", "--help", nullptr},
        {nullptr, "--dump", nullptr},
        {nullptr, "--summary", nullptr},
    };
    return table;
}

ConvertOptions ParseConvertArgs(const std::vector<std::string>& args, std::istream* standardInput) {
    ConvertOptions o;
    std::vector<std::pair<std::string, std::string>> overrides;
    std::vector<std::string> lists;
    std::string settingsFile, format;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<std::string> inlineValue;
        const OptionSpec* spec = FindOption(a, inlineValue);
        if (!spec) {
            o.inputs.push_back(a);
            continue;
        }
        const std::string name = spec->name;
        if (!spec->value && inlineValue)
            throw UsageError("option " + name + " takes no value: '" + a + "'");
        std::string v;
        if (spec->value) {
            if (inlineValue)
                v = *inlineValue;
            else if (i + 1 < args.size())
                v = args[++i];
            else
                throw UsageError("option " + a + " needs a value");
        }
        if (name == "--help") {
            o.help = true;
            return o;
        } else if (name == "--output")
            o.output = v;
        else if (name == "--dir")
            o.outDir = v;
        else if (name == "--format")
            format = v;
        else if (name == "--files-from")
            lists.push_back(v);
        else if (name == "--settings")
            settingsFile = v;
        else if (name == "--params")
            o.paramsFile = v;
        else if (name == "--param")
            o.params.push_back(v);
        else if (name == "--write-params")
            o.writeParams = v;
        else if (name == "--page")
            o.page.page = v;
        else if (name == "--orientation")
            o.page.orientation = v;
        else if (name == "--jobs")
            o.jobs = unsigned(RangeArg(a, v, 1, int(batchengine::kMaxWorkers)));
        else if (name == "--report")
            o.report = true;
        else if (IsSettingsOption(name))
            overrides.emplace_back(name, v);
        else if (name == "--dump" || name == "--summary")
            throw UsageError(name + " goes with --dump: tovrindxf-convert --dump [--summary] FILE");
        else
            throw std::logic_error("option " + name + " has no handler");
    }
    if (!settingsFile.empty()) {
        if (!fs::is_regular_file(settingsFile))
            throw UsageError("settings file " + settingsFile + " does not exist");
        LoadSettings(settingsFile, o.settings);
    }
    for (const auto& [opt, v] : overrides) ApplySettingsOption(opt, v, o.settings);
    std::istringstream none;
    size_t listed = 0;
    for (const std::string& list : lists) {
        try {
            std::vector<std::string> names =
                ReadFileList(list, standardInput ? *standardInput : none);
            listed += names.size();
            o.inputs.insert(o.inputs.end(), std::make_move_iterator(names.begin()),
                            std::make_move_iterator(names.end()));
        } catch (const FileListError& e) {
            throw UsageError(e.what());
        }
    }
    CheckCombination(o, format, !lists.empty() && listed == 0);
    return o;
}

}  // namespace tovrin::cli
