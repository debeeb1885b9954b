#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes (read-only leftovers included).

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tovrin::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tovrin_test") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (path_.empty()) return;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    const std::string& str() const { return path_; }
    std::filesystem::path path() const { return path_; }

private:
    std::string path_;
};

}  // namespace tovrin::test
