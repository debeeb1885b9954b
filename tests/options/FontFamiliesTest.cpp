// The installed font families offered by the Options dialog's font list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "FontResolver.h"

namespace tovrin::render {
namespace {

TEST(InstalledFontFamiliesTest, EachNameOnceAndEachResolvable) {
    const std::vector<std::string> names = InstalledFontFamilies();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        const auto file = ResolveFont(name);
        ASSERT_TRUE(file);
        EXPECT_TRUE(std::filesystem::exists(file->path));
    }
}

TEST(InstalledFontFamiliesTest, SafeBesideLookupsOnOtherThreads) {
    const std::vector<std::string> expected = InstalledFontFamilies();
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                seen[t] = InstalledFontFamilies();
                ResolveFont("Face " + std::to_string(t * 10 + size_t(i)));
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (const auto& s : seen) EXPECT_EQ(s, expected);
}

}  // namespace
}  // namespace tovrin::render
