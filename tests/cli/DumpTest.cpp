// `tovrindxf-convert --dump`: the JSON shape, float text, errors and exit codes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "Cli.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Result {
    int code;
    std::string out, err;
};

Result Dump(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = tovrin::cli::run(args, out, err);
    return {code, out.str(), err.str()};
}

fs::path WriteTemp(const std::string& name, const std::string& text) {
    const fs::path dir = fs::temp_directory_path() / ("tovrin_dump_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
}

const char* kSample = TOVRIN_SAMPLES_DIR "/sample.dxf";

}  // namespace

TEST(Dump, SummaryOfTheSample) {
    const Result r = Dump({"--dump", "--summary", kSample});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["decimalSeparator"], ".");
    EXPECT_EQ(j["header"]["minX"], -5.0);
    EXPECT_EQ(j["skipped"], json::array({"POINT", "MTEXT"}));
    const json counts = j["counts"];
    for (const char* key : {"lines", "circles", "arcs", "texts", "lwpolys", "polylines", "hatches",
                            "dfaces", "inserts", "layers", "blocks"})
        EXPECT_TRUE(counts.contains(key)) << key;
    EXPECT_EQ(counts["inserts"], 2);
    EXPECT_FALSE(j.contains("lines"));
    EXPECT_FALSE(j.contains("error"));
}

TEST(Dump, FullListsUseTheFieldNamesAndRoundTripSinglePrecision) {
    const fs::path file = WriteTemp("f.dxf",
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0.1\n20\n1e-7\n11\n3\n21\n4\n"
        "0\nLWPOLYLINE\n90\n2\n10\n1\n20\n2\n42\n0.5\n10\n3\n20\n4\n0\nENDSEC\n0\nEOF\n");
    const Result r = Dump({"--dump", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);
    const json line = j["lines"][0];
    for (const char* key : {"x1", "y1", "x2", "y2", "color", "layer", "linetype", "ownerBlock"})
        EXPECT_TRUE(line.contains(key)) << key;
    EXPECT_EQ(line["x1"].get<float>(), 0.1f);
    EXPECT_EQ(line["y1"].get<float>(), 1e-7f);
    EXPECT_NE(r.out.find("\"x1\": 0.1,"), std::string::npos);  // shortest text, not 0.100000001
    EXPECT_EQ(j["lwpolys"][0]["vertices"], json::parse("[[1.0, 2.0, 0.5], [3.0, 4.0, 0.0]]"));
    EXPECT_EQ(j["layers"][0]["name"], "0");
    EXPECT_TRUE(j["header"]["minX"].is_null());
    fs::remove_all(file.parent_path());
}

TEST(Dump, TextsInAnEightBitCodePageStillGiveValidJson) {
    const fs::path file = WriteTemp("latin1.dxf",
        "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nM\xf6" "bel\n8\nK\xfc" "che\n0\nENDSEC\n0\nEOF\n");
    const Result r = Dump({"--dump", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["texts"][0]["text"], "M\xef\xbf\xbd" "bel");
    fs::remove_all(file.parent_path());
}

TEST(Dump, LoadErrorKeepsWhatWasReadAndExitsOne) {
    const fs::path file = WriteTemp("e.dxf",
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n0\nCIRCLE\n40\nwide\n0\nEOF\n");
    const Result r = Dump({"--dump", file.string()});
    EXPECT_EQ(r.code, 1);
    const json j = json::parse(r.out);
    EXPECT_EQ(j["error"]["message"], "'wide' is not a valid floating point value");
    EXPECT_EQ(j["error"]["line"], 12);
    EXPECT_EQ(j["lines"].size(), 1u);
    EXPECT_NE(r.err.find("e.dxf:12"), std::string::npos);

    const Result missing = Dump({"--dump", "--summary", "/nonexistent/x.dxf"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(json::parse(missing.out)["error"]["message"], "The file doesn't exist.");
    fs::remove_all(file.parent_path());
}

TEST(Dump, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--dump"}, {"--dump", "a.dxf", "b.dxf"}, {"--dump", "--bogus", "a.dxf"}, {"--summary", "--dump"}};
    for (const auto& args : cases) {
        const Result r = Dump(args);
        EXPECT_EQ(r.code, 2) << args.size();
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage"), std::string::npos);
    }
}

TEST(Dump, TheExecutablePrintsTheSample) {
    const std::string cmd = std::string(TOVRIN_CONVERT_EXE) + " --dump --summary '" + kSample + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(json::parse(out)["counts"]["blocks"], 1);
}
