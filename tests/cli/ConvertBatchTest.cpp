// Many files through the converter's batch run: input lists, worker counts,
// failures in the middle, write errors with their reasons, the progress line and
// a stop.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Cli.h"
#include "FileList.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

using TempDir = tovrin::test::TempDir;

struct RunResult {
    int code;
    std::string out, err;
};

RunResult Convert(const std::vector<std::string>& args, const cli::RunContext& context = {}) {
    std::ostringstream out, err;
    const int code = cli::run(args, out, err, context);
    return {code, out.str(), err.str()};
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A LINE of the given colour from (0, 0) to (x, y).
std::string LineDxf(int color, double x, double y) {
    return "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n62\n" + std::to_string(color) +
           "\n10\n0.0\n20\n0.0\n11\n" + std::to_string(x) + "\n21\n" + std::to_string(y) +
           "\n0\nENDSEC\n0\nEOF\n";
}

const char* const kBadDxf =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n0\nENDSEC\n0\nEOF\n";

std::vector<nlohmann::json> ReportLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Different drawings, a picture and a broken file in the middle.
class ConvertBatch : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir / "a.dxf", LineDxf(1, 10, 0));
        WriteFile(dir / "b.dxf", LineDxf(3, 5, 7));
        WriteFile(dir / "bad.dxf", kBadDxf);
        fs::copy_file(TOVRIN_SAMPLES_DIR "/sample.dxf", dir / "sample.dxf");
        WriteFile(dir / "c.dxf", LineDxf(5, -4, 9));
        // A 2 × 2 picture: red, green / blue, white.
        const char pixels[] = "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF";
        WriteFile(dir / "pic.ppm", "P6\n2 2\n255\n" + std::string(pixels, 12));
        inputs = {dir / "a.dxf",      dir / "b.dxf",   dir / "bad.dxf",
                  dir / "sample.dxf", dir / "pic.ppm", dir / "c.dxf"};
    }
    TempDir dir;
    std::vector<std::string> inputs;
};

TEST_F(ConvertBatch, OneAndTwoWorkersWriteTheSameBytesAndReportInInputOrder) {
    std::map<std::string, RunResult> runs;
    for (const char* jobs : {"1", "2"}) {
        std::vector<std::string> args = inputs;
        args.insert(args.end(), {"-d", dir / (std::string("out") + jobs), "--format", "png",
                                 "--report", "--jobs", jobs, "--width", "120", "--height", "90"});
        runs[jobs] = Convert(args);
    }
    const RunResult& one = runs["1"];
    const RunResult& two = runs["2"];
    // The broken file fails, named with its line; the files after it are converted.
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(two.code, 1);
    EXPECT_EQ(one.err, "tovrindxf-convert: " + (dir / "bad.dxf") +
                           ":8: 'not-a-number' is not a valid floating point value\n");
    EXPECT_EQ(two.err, one.err);

    std::vector<nlohmann::json> a = ReportLines(one.out), b = ReportLines(two.out);
    ASSERT_EQ(a.size(), inputs.size());
    ASSERT_EQ(b.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(a[i]["input"], inputs[i]);
        EXPECT_EQ(a[i]["error"].is_null(), i != 2) << i;
        const std::string name = fs::path(inputs[i]).stem().string() + ".png";
        EXPECT_EQ(a[i]["output"], dir / ("out1/" + name));
        EXPECT_EQ(b[i]["output"], dir / ("out2/" + name));
        for (const char* varies : {"ms", "output"}) {
            a[i].erase(varies);
            b[i].erase(varies);
        }
        EXPECT_EQ(a[i], b[i]) << i;
        EXPECT_EQ(fs::exists(dir / ("out1/" + name)), i != 2) << name;
        if (i != 2) {
            EXPECT_EQ(ReadBytes(dir / ("out1/" + name)), ReadBytes(dir / ("out2/" + name))) << name;
        }
    }
    EXPECT_EQ(a[3]["width"], 120);  // size mode 0 fits into --width × --height
    EXPECT_EQ(a[4]["height"], 90);
}

TEST_F(ConvertBatch, FilesFromAListAndFromStandardInputFollowThePositionalInputs) {
    // CRLF line ends, blank lines and a line of blanks are passed over.
    WriteFile(dir / "list.txt", (dir / "b.dxf") + "\r\n\r\n   \n" + (dir / "c.dxf") + "\r\n");
    std::istringstream standardInput("\n" + (dir / "sample.dxf") + "\n");
    cli::RunContext context;
    context.standardInput = &standardInput;
    const RunResult r = Convert({"--files-from", dir / "list.txt", dir / "a.dxf", "--files-from",
                                 "-", "-d", dir / "out", "--format", "ppm", "--report"},
                                context);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<nlohmann::json> lines = ReportLines(r.out);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> expected = {dir / "a.dxf", dir / "b.dxf", dir / "c.dxf",
                                               dir / "sample.dxf"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["input"], expected[i]) << i;
    EXPECT_TRUE(fs::exists(dir / "out/sample.ppm"));

    // A list is a usage error when it cannot be read; the message names it.
    fs::create_directory(dir / "folder");
    WriteFile(dir / "binary.txt", std::string("a.dxf\n\0\x01", 8));
    WriteFile(dir / "long.txt", std::string(cli::kMaxListLine + 1, 'x'));
    WriteFile(dir / "empty.txt", "\n\r\n");
    struct Case {
        std::string list;
        std::string message;
    } cases[] = {
        {dir / "missing.txt",
         "cannot open the list " + (dir / "missing.txt") + ": No such file or directory"},
        {dir / "folder", "cannot read the list " + (dir / "folder") + ": Is a directory"},
        {dir / "binary.txt",
         "the list " + (dir / "binary.txt") + " is not a text file (line 2 holds a NUL byte)"},
        {dir / "long.txt", "line 1 of the list " + (dir / "long.txt") + " is longer than"},
        {dir / "empty.txt", "no input file given (the lists named none)"},
    };
    for (const Case& c : cases) {
        const RunResult bad = Convert({"--files-from", c.list, "-d", dir / "out2"});
        EXPECT_EQ(bad.code, 2) << c.list;
        EXPECT_NE(bad.err.find("tovrindxf-convert: " + c.message), std::string::npos) << bad.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out2"));
}

TEST_F(ConvertBatch, WriteErrorsNameTheFileAndTheReason) {
    RunResult r = Convert({dir / "a.dxf", "-o", dir / "no/such/x.png", "--report"});
    EXPECT_EQ(r.code, 1);
    const std::string message = (dir / "a.dxf") + ": Cannot create file " +
                                (dir / "no/such/x.png") + ": No such file or directory";
    EXPECT_EQ(r.err, "tovrindxf-convert: " + message + "\n");
    EXPECT_EQ(ReportLines(r.out).at(0)["error"], message);
    EXPECT_EQ(ReportLines(r.out).at(0)["width"], 0);

    // An output folder that cannot be made stops the run before any file.
    WriteFile(dir / "plain", "x");
    r = Convert({dir / "a.dxf", dir / "b.dxf", "-d", dir / "plain/out", "--format", "png"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tovrindxf-convert: Cannot create folder " + (dir / "plain/out") +
                         ": Not a directory\n");
}

TEST_F(ConvertBatch, AStopLeavesTheFilesNotStartedAndSaysSo) {
    std::atomic<bool> stop{true};
    cli::RunContext context;
    context.stop = &stop;
    const RunResult r = Convert({dir / "a.dxf", dir / "b.dxf", dir / "c.dxf", "-d", dir / "out",
                                 "--format", "png", "--report"},
                                context);
    EXPECT_EQ(r.code, cli::kExitStopped);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tovrindxf-convert: stopped: 3 of 3 files were not converted\n");
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// Pipes and log files get only the messages; a terminal gets the progress line,
// which is gone again at the end.
TEST_F(ConvertBatch, TheProgressLineIsForTerminalsOnly) {
    const std::string args = "'" + (dir / "a.dxf") + "' '" + (dir / "b.dxf") + "' '" +
                             (dir / "c.dxf") + "' -d '" + (dir / "out") + "' --format ppm";
    const std::string cmd =
        std::string(TOVRIN_CONVERT_EXE) + " " + args + " 2>'" + (dir / "err.txt") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadBytes(dir / "err.txt"), "");

    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", (std::string(TOVRIN_CONVERT_EXE) + " " + args).c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string screen;
    char buf[4096];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) screen.append(buf, size_t(n));
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
    EXPECT_NE(screen.find("\r[0/3]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[3/3] c.dxf"), std::string::npos) << screen;
    // Cleared at the end: blanked out, and the cursor back at the left margin.
    const std::string last = "[3/3] c.dxf";
    const size_t at = screen.rfind(last);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(screen.substr(at + last.size()), "\r" + std::string(last.size(), ' ') + "\r");
}

}  // namespace
