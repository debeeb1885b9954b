#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ByteSink.h"
#include "ImageIO.h"
#include "ImageIOError.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ByteSink, LittleEndianHelpersAndPatch) {
    MemorySink s;
    s.putLE16(0x0102);
    s.putLE32(0x03040506);
    s.patchLE16(0, 0xA0B0);
    EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0xB0, 0xA0, 0x06, 0x05, 0x04, 0x03}));
    EXPECT_EQ(s.position(), 6u);
    s.patchLE32(4, 1);  // past the end: refused
    EXPECT_TRUE(s.failed());
}

TEST(SafeFileWriter, ReplacesTargetOnlyOnCommit) {
    const fs::path dir = fs::temp_directory_path() / "tovrin_safefile_test";
    fs::create_directories(dir);
    const fs::path target = dir / "out.bin";
    { std::ofstream(target) << "old"; }
    {
        SafeFileWriter w(target.string());
        w.sink().putString("new");
        // no commit: the old file stays
    }
    EXPECT_EQ(readAll(target), "old");
    {
        SafeFileWriter w(target.string());
        w.sink().putString("new");
        w.commit();
    }
    EXPECT_EQ(readAll(target), "new");
    size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u) << "temporary files left behind";
    fs::remove_all(dir);
}

TEST(SafeFileWriter, UnwritableFolderIsReported) {
    EXPECT_THROW(SafeFileWriter("/nonexistent-folder/x.png"), ImageIOError);
}

TEST(ImageIO, ExtensionsAreComparedInLowerCase) {
    EXPECT_EQ(LowerExtension("plan.JPG"), ".jpg");
    EXPECT_EQ(LowerExtension("dir.d/plan"), "");
    EXPECT_EQ(LowerExtension("a.tar.GZ"), ".gz");
}

TEST(ImageIO, UnknownExtensionWritesNothingAndAborts) {
    const fs::path target = fs::temp_directory_path() / "tovrin_plan.xyz";
    fs::remove(target);
    Bitmap b(4, 4, PixelFormat::Bgr24);
    TImageIO io;
    io.AttachBitmap(&b);
    io.SaveToFile(target.string());
    EXPECT_TRUE(io.Aborting);
    EXPECT_FALSE(fs::exists(target));
}

TEST(SafeFileWriter, TargetNamesNearTheLengthLimitStillWork) {
    const fs::path dir = fs::temp_directory_path() / "tovrin_longname_test";
    fs::create_directories(dir);
    const fs::path target = dir / (std::string(250, 'n') + ".png");
    {
        SafeFileWriter w(target.string());
        w.sink().putString("data");
        w.commit();
    }
    EXPECT_EQ(readAll(target), "data");
    fs::remove_all(dir);
}

TEST(ImageIO, EmptyPictureIsRefusedWithTheFileName) {
    const fs::path target = fs::temp_directory_path() / "tovrin_empty.png";
    fs::remove(target);
    Bitmap empty;
    TImageIO io;
    io.AttachBitmap(&empty);
    try {
        io.SaveToFile(target.string());
        FAIL() << "no error";
    } catch (const ImageIOError& e) {
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(target));
}

// A failed write says which file and why, in the system's words, so a user can
// tell a missing folder from a full disk.
TEST(SafeFileWriter, FailuresNameTheFileAndTheSystemsReason) {
    const fs::path dir = fs::temp_directory_path() / "tovrin_safefile_reasons";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.png");
    { std::ofstream(dir / "plain") << "x"; }
    struct Case {
        const char* what;
        fs::path target;
        const char* expected;  // the message after the target's name
    } cases[] = {
        {"missing folder", dir / "missing/out.png", ": No such file or directory"},
        {"a file where a folder should be", dir / "plain/out.png", ": Not a directory"},
        {"the target is a folder (the rename fails)", dir / "folder.png", ": Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            SafeFileWriter w(c.target.string());
            w.sink().putString("data");
            w.commit();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ImageIOError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file " + c.target.string() + c.expected)
                << c.what;
        }
    }
    size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 2u) << "temporary files left behind";
    fs::remove_all(dir);
}

TEST(FileSink, AShortWriteKeepsTheSystemsReason) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "no /dev/full";
    FileSink sink(full);
    // More than the stream's buffer, so the write reaches the device at once.
    sink.write(std::vector<uint8_t>(1 << 20).data(), 1 << 20);
    std::fclose(full);
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(sink.errorNumber(), ENOSPC);
    EXPECT_STREQ(CannotWriteFile("plan.png", sink.errorNumber()).what(),
                 "Cannot write file plan.png: No space left on device");

    MemorySink memory;
    memory.patchLE16(10, 1);  // past the end: refused, with no system reason
    EXPECT_EQ(memory.errorNumber(), 0);
    EXPECT_STREQ(CannotWriteFile("plan.png", 0).what(),
                 "Cannot write file plan.png (disk full or write error)");
}
