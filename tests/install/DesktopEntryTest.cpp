// The desktop entry: its names match the program's, and it claims a MIME type
// for every kind of file the program opens.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QMimeDatabase>
#include <QMimeType>
#include <QStringList>

#include "AppInfo.h"

namespace {

// The [Desktop Entry] group of data/tovrindxf.desktop as key → value.
QMap<QString, QString> ReadDesktopEntry() {
    QMap<QString, QString> entry;
    QFile file(QStringLiteral(TOVRIN_DATA_DIR "/tovrindxf.desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        const qsizetype eq = line.indexOf('=');
        if (inGroup && eq > 0 && !line.startsWith('#'))
            entry.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entry;
}

QStringList ClaimedMimeTypes() {
    return ReadDesktopEntry().value("MimeType").split(';', Qt::SkipEmptyParts);
}

TEST(DesktopEntry, NamesTheProgram) {
    const auto entry = ReadDesktopEntry();
    ASSERT_FALSE(entry.isEmpty()) << "cannot read " TOVRIN_DATA_DIR "/tovrindxf.desktop";
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), QString::fromUtf8(tovrin::app::kProductName));
    // One file per start: the program opens the first name it is given.
    EXPECT_EQ(entry.value("Exec"), QString::fromUtf8(tovrin::app::kExecutableName) + " %f");
    EXPECT_EQ(entry.value("Icon"), QString::fromUtf8(tovrin::app::kExecutableName));
    EXPECT_EQ(entry.value("Terminal"), "false");
}

TEST(DesktopEntry, ClaimsOnlyKnownCanonicalTypes) {
    // An alias or a misspelt type would never match what a file manager detects.
    QMimeDatabase db;
    const QStringList claimed = ClaimedMimeTypes();
    ASSERT_FALSE(claimed.isEmpty());
    for (const QString& name : claimed) {
        const QMimeType type = db.mimeTypeForName(name);
        EXPECT_TRUE(type.isValid()) << name.toStdString();
        EXPECT_EQ(type.name(), name) << name.toStdString() << " is an alias";
        EXPECT_EQ(claimed.count(name), 1) << name.toStdString() << " twice";
    }
}

// Every extension the program opens: DXF, the raster formats of the Open dialog,
// and GIF, which it reads when a file is named directly. (The dialog also offers
// metafiles, which the program does not read yet; they are not claimed.)
const char* const kOpenedExtensions[] = {
    "dxf", "tif", "tiff", "jpg", "jpeg", "jpe", "pcx", "bmp", "dib", "rle", "ico", "cur", "png",
    "tga", "targa", "vda", "icb", "vst", "pix", "pxm", "ppm", "pgm", "pbm", "gif",
};

class OpenedExtensionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OpenedExtensionTest, HasAClaimedMimeTypeInAnyCase) {
    QMimeDatabase db;
    const QStringList claimed = ClaimedMimeTypes();
    const QString ext = QString::fromLatin1(GetParam());
    // Windows-born files often carry upper-case names ("PLAN.DXF").
    for (const QString& name : {"drawing." + ext, "DRAWING." + ext.toUpper()}) {
        const QList<QMimeType> types = db.mimeTypesForFileName(name);
        QStringList found;
        bool covered = false;
        for (const QMimeType& type : types) {
            found << type.name();
            covered = covered || claimed.contains(type.name());
        }
        EXPECT_TRUE(covered) << name.toStdString() << " is [" << found.join(", ").toStdString()
                             << "], none of them in the desktop entry";
    }
}

INSTANTIATE_TEST_SUITE_P(OpenedFiles, OpenedExtensionTest, ::testing::ValuesIn(kOpenedExtensions),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
