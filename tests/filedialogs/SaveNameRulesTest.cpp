// The save dialog's rules without a screen: the extension a chosen file type
// puts into the typed name, the typed extension, the parameter page of an
// extension, and the filter entries.

#include <gtest/gtest.h>

#include "FileDialogFilters.h"
#include "SaveNameRules.h"

namespace tovrin {
namespace {

TEST(SaveNameRules, NewFileTypeReplacesTheExtensionFromTheFirstDot) {
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"plan.dxf", ".png", "plan.png"},
        {"plan.old.dxf", ".png", "plan.png"},
        {"plan", ".png", "plan.png"},  // no dot: the extension is added
        {"plan.", ".tif", "plan.tif"},
        {"", ".png", ""},  // nothing typed stays nothing
        {".hidden", ".jpg", ".jpg"},
        {"drawings.v2/plan.dxf", ".bmp",
         "drawings.v2/plan.bmp"},  // a folder's dot is not the name's
        {"/tmp/a.b/plan", ".pcx", "/tmp/a.b/plan.pcx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected))
            << c.name << " + " << c.extension;
}

TEST(SaveNameRules, TypedExtensionIsTheLastOneLowerCased) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"plan.JPG", ".jpg"}, {"plan.old.tif", ".tif"}, {"plan", ""}, {"dir.d/plan", ""}, {"", ""},
        {"a/b.Tiff", ".tiff"}};
    for (const Case& c : cases)
        EXPECT_EQ(TypedExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(SaveNameRules, ParameterPageOfEachExtension) {
    struct Case {
        const char* extension;
        bool gifAvailable;
        std::optional<TPreviewParams> page;
    };
    const Case cases[] = {
        {".jpg", true, ppJPEG},
        {".jpeg", true, ppJPEG},
        {".jpe", true, ppJPEG},
        {".JPG", true, ppJPEG},
        {".tif", true, ppTIFF},
        {".tiff", true, ppTIFF},
        {".gif", true, ppGIF},
        {".gif", false, std::nullopt},  // no GIF writer: no GIF page either
        {".bmp", true, ppBMP},
        {".dib", true, ppBMP},
        {".rle", true, ppBMP},
        {".pcx", true, ppPCX},
        {".png", true, ppPNG},
        {".tga", true, ppTGA},
        {".targa", true, ppTGA},
        {".vda", true, ppTGA},
        {".icb", true, ppTGA},
        {".vst", true, ppTGA},
        {".win", true, ppTGA},
        {".pxm", true, std::nullopt},
        {".ppm", true, std::nullopt},
        {".pgm", true, std::nullopt},
        {".pbm", true, std::nullopt},
        {".xyz", true, std::nullopt},
        {"", true, std::nullopt},
        {"jpg", true, std::nullopt},  // without its dot it is not an extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageForExtension(QString::fromUtf8(c.extension), c.gifAvailable), c.page)
            << c.extension << (c.gifAvailable ? "" : " (no GIF writer)");
}

TEST(FileDialogFilters, SaveListInItsIndexedOrder) {
    const QList<TFilterEntry> entries = SaveImageFilterEntries();
    ASSERT_EQ(entries.size(), 11);
    const char* extensions[] = {".jpg", ".tif", ".pcx", ".png", ".bmp", ".bmp",
                                ".tga", ".pxm", ".ppm", ".pgm", ".pbm"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(FirstExtension(entries[i]), QString::fromUtf8(extensions[i])) << i;
    EXPECT_EQ(entries[0].description, QStringLiteral("JPEG Bitmap (JPG)"));
    EXPECT_EQ(entries[5].description, QStringLiteral("OS/2 Bitmap (BMP)"));
    EXPECT_EQ(entries[10].description, QStringLiteral("Portable Bitmap (PBM)"));
}

TEST(FileDialogFilters, ParsedEntriesBecomeNameFilters) {
    const QList<TFilterEntry> entries =
        ParseFilterString(QStringLiteral("TIFF Bitmap (TIF;TIFF)|*.tif;*.tiff|All files|*|Broken"));
    ASSERT_EQ(entries.size(), 2);  // a description without patterns is dropped
    EXPECT_EQ(NameFilters(entries),
              (QStringList{QStringLiteral("TIFF Bitmap (TIF;TIFF) (*.tif *.tiff)"),
                           QStringLiteral("All files (*)")}));
    EXPECT_EQ(FirstExtension(entries[0]), QStringLiteral(".tif"));
    EXPECT_EQ(FirstExtension(entries[1]), QString());
    EXPECT_EQ(FirstExtension({QStringLiteral("Any"), QStringLiteral("*.*")}), QString());
}

}  // namespace
}  // namespace tovrin
