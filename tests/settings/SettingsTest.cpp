#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "IniFile.h"
#include "ProgramSettings.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using namespace tovrin;

namespace {

using TempDir = tovrin::test::TempDir;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

}  // namespace

TEST(IniFile, NamesAreCaseInsensitiveAndOtherContentStays) {
    TempDir dir;
    auto path = dir.path() / "a.INI";
    WriteAll(path, "; comment\r\n[other]\r\nkeep=me\r\n\r\n[OPTIONS]\r\n  color mode = 7 \r\nUnknown=x\r\n");
    IniFile ini(path.string());
    EXPECT_EQ(ini.ReadInteger("Options", "Color Mode", 1), 7);
    ini.WriteInteger("options", "COLOR MODE", 0);
    ini.WriteString("Options", "Font name", "Liberation Sans");
    ini.WriteString("Main", "SaveExt", ".png");
    EXPECT_EQ(ReadAll(path),
              "; comment\r\n[other]\r\nkeep=me\r\n\r\n[OPTIONS]\r\nCOLOR MODE=0\r\nUnknown=x\r\n"
              "Font name=Liberation Sans\r\n\r\n[Main]\r\nSaveExt=.png\r\n");
    EXPECT_EQ(ini.ReadString("other", "KEEP", ""), "me");
    EXPECT_EQ(ini.ReadString("Main", "missing", "dflt"), "dflt");
}

TEST(IniFile, IntegersReadWholeTokensOnly) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {{"12", 12}, {"-5", -5}, {"+3", 3}, {" 42 ", 42}, {"1.5", 9}, {"12abc", 9},
                 {"", 9},    {"abc", 9}, {"99999999999", 9}, {"2147483647", 2147483647}};
    TempDir dir;
    IniFile ini((dir.path() / "n.INI").string());
    for (const auto& c : cases) {
        ini.WriteString("S", "k", c.text);
        EXPECT_EQ(ini.ReadInteger("S", "k", 9), c.expected) << "'" << c.text << "'";
    }
    ini.WriteString("S", "flag", "2");
    EXPECT_TRUE(ini.ReadBool("S", "flag", false));
    ini.WriteString("S", "flag", "0");
    EXPECT_FALSE(ini.ReadBool("S", "flag", true));
}

TEST(ProgramSettings, FirstStartGivesDefaultsAndSaveWritesAllFifteenKeysInOrder) {
    TempDir dir;
    auto path = (dir.path() / "tovrindxf.INI").string();
    ProgramSettings s;
    s.ColorMode = 5;  // overwritten by the load
    LoadSettings(path, s);
    EXPECT_EQ(s, ProgramSettings{});
    EXPECT_EQ(s.FontName, "Arial");
    EXPECT_EQ(s.BatchPath, "C:");
    EXPECT_EQ(s.SaveExtension, ".jpg");
    SaveSettings(path, s);
    EXPECT_EQ(ReadAll(path),
              "[Options]\r\nColor Mode=1\r\nSize=0\r\nWidth=800\r\nHeight=600\r\n"
              "Maintain aspect ratio=1\r\nFont name=Arial\r\nShow=1\r\nDpix=96\r\nDpiy=96\r\n"
              "Extents=1\r\n\r\n[Batch]\r\nExtension=0\r\nPath=C:\r\n\r\n[Main]\r\n"
              "Zoom filter=None\r\nSaveInd=1\r\nSaveExt=.jpg\r\n");
}

TEST(ProgramSettings, RoundTripAndBadNumbersTakeDefaults) {
    TempDir dir;
    auto path = (dir.path() / "x.INI").string();
    ProgramSettings s;
    s.ColorMode = 0;
    s.SizeMode = 4;
    s.TargetWidth = 1234;
    s.TargetHeight = 77;
    s.MaintainAspectRatio = false;
    s.FontName = "DejaVu Sans";
    s.ShowOptionsOnOpen = false;
    s.DpiX = 300;
    s.DpiY = 150;
    s.ExtentsMode = 9;  // stored as read
    s.BatchFormatIndex = 4;
    s.BatchPath = "/tmp/out dir";
    s.SaveFilterIndex = 5;
    s.SaveExtension = ".png";
    s.ZoomFilterName = "Lanczos3";
    SaveSettings(path, s);
    ProgramSettings back;
    LoadSettings(path, back);
    EXPECT_EQ(back, s);

    IniFile ini(path);
    ini.WriteString("Options", "Width", "wide");
    ini.WriteString("Options", "Show", "x");
    LoadSettings(path, back);
    EXPECT_EQ(back.TargetWidth, 800);
    EXPECT_TRUE(back.ShowOptionsOnOpen);
    EXPECT_EQ(back.TargetHeight, 77);
}

TEST(ProgramSettings, SettingsFileSitsBesideTheExecutableOrFallsBack) {
    TempDir dir;
    fs::create_directories(dir.path() / "bin");
    EXPECT_EQ(SettingsFilePath((dir.path() / "bin" / "tovrindxf").string()), (dir.path() / "bin" / "tovrindxf.INI").string());
    EXPECT_EQ(SettingsFilePath((dir.path() / "bin" / "tovrindxf.exe").string()),
              (dir.path() / "bin" / "tovrindxf.INI").string());
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "cfg").c_str(), 1);
    // A folder that does not exist cannot be written to.
    EXPECT_EQ(SettingsFilePath((dir.path() / "gone" / "tovrindxf").string()),
              (dir.path() / "cfg" / "tovrindxf" / "tovrindxf.INI").string());
    EXPECT_TRUE(fs::is_directory(dir.path() / "cfg" / "tovrindxf"));
    if (::geteuid() != 0) {  // root may write to read-only folders
        fs::permissions(dir.path() / "bin", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(SettingsFilePath((dir.path() / "bin" / "tovrindxf").string()),
                  (dir.path() / "cfg" / "tovrindxf" / "tovrindxf.INI").string());
        fs::permissions(dir.path() / "bin", fs::perms::owner_all);
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(IniFile, UnwritableTargetThrowsAndKeepsOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only folders";
    TempDir dir;
    auto path = dir.path() / "ro.INI";
    WriteAll(path, "[A]\r\nk=1\r\n");
    fs::permissions(dir.str(), fs::perms::owner_read | fs::perms::owner_exec);
    IniFile ini(path.string());
    EXPECT_THROW(ini.WriteInteger("A", "k", 2), IniFileError);
    fs::permissions(dir.str(), fs::perms::owner_all);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
}
