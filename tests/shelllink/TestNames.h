#pragma once
// Names for parameterised cases taken from their descriptions, so a failure
// reads "Places/Resolve.FindsTheFileOrSaysWhy/a_folder_is_no_target".

#include <cctype>
#include <string>

namespace tovrin::test {

inline std::string CaseName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) {
        bool word = std::isalnum(static_cast<unsigned char>(*p));
        if (word) {
            name += *p;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

}  // namespace tovrin::test
