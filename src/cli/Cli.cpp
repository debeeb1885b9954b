#include "Cli.h"

#include <algorithm>
#include <ostream>

namespace tovrin::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const RunContext& context) {
    if (std::find(args.begin(), args.end(), "--dump") != args.end())
        return dumpMain(args, out, err);
    return convertMain(args, out, err, context);
}

}  // namespace tovrin::cli
