// Font faces for vector text: single faces and faces of collections, loaded
// once, and the same face taken from the font database when it has it.
#include <gtest/gtest.h>

#include <QFile>

#include "FontFaces.h"
#include "FontResolver.h"

using namespace tovrin;
using namespace tovrin::vector;

namespace {

QByteArray ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutBE32(QByteArray& b, qsizetype at, uint32_t v) {
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

uint32_t BE32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A TrueType collection of single-face files: the 'ttcf' header, then each
// face's table directory, then its tables, the directory's offsets made to
// point into the collection.
QByteArray Collection(const std::vector<QByteArray>& faces) {
    QByteArray out("ttcf\x00\x01\x00\x00", 8);
    out.append(QByteArray(4 + 4 * qsizetype(faces.size()), '\0'));
    PutBE32(out, 8, uint32_t(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) {
        const QByteArray& face = faces[i];
        const qsizetype directory = out.size();
        PutBE32(out, 12 + 4 * qsizetype(i), uint32_t(directory));
        const uint32_t tables = uint32_t(uchar(face[4]) << 8 | uchar(face[5]));
        out.append(face.left(12 + 16 * qsizetype(tables)));
        for (uint32_t t = 0; t < tables; ++t) {
            const qsizetype record = 12 + 16 * qsizetype(t);
            PutBE32(out, directory + record + 8, uint32_t(out.size()));
            out.append(face.mid(BE32(face, record + 8), BE32(face, record + 12)));
            while (out.size() % 4) out.append('\0');
        }
    }
    return out;
}

std::string FontFileOf(const char* family) {
    const auto f = render::ResolveFont(family);
    return f ? f->path : std::string();
}

TEST(FontFaces, FacesOfSingleFilesAndCollections) {
    const std::string sansFile = FontFileOf("Liberation Sans"),
                      serifFile = FontFileOf("DejaVu Serif");
    ASSERT_FALSE(sansFile.empty());
    ASSERT_FALSE(serifFile.empty());
    const QByteArray sans = ReadAll(sansFile), serif = ReadAll(serifFile);
    ASSERT_FALSE(sans.isEmpty());
    ASSERT_FALSE(serif.isEmpty());
    const QRawFont sansFace(sans, 20), serifFace(serif, 20);
    ASSERT_NE(sansFace.familyName(), serifFace.familyName());

    EXPECT_EQ(SingleFaceData(sans, 0), sans);
    EXPECT_TRUE(SingleFaceData(sans, 1).isEmpty());
    EXPECT_TRUE(SingleFaceData(sans, -1).isEmpty());
    EXPECT_TRUE(SingleFaceData(QByteArray("ttcf"), 0).isEmpty());

    const QByteArray ttc = Collection({sans, serif});
    for (int i : {0, 1}) {
        const QRawFont face(SingleFaceData(ttc, i), 20);
        ASSERT_TRUE(face.isValid()) << i;
        EXPECT_EQ(face.familyName(), (i == 0 ? sansFace : serifFace).familyName());
        EXPECT_EQ(face.fontTable("head"), (i == 0 ? sansFace : serifFace).fontTable("head"));
    }
    EXPECT_TRUE(SingleFaceData(ttc, 2).isEmpty());
    // A collection whose directory points past its end holds no face.
    QByteArray cut = ttc.left(ttc.size() / 2);
    EXPECT_TRUE(SingleFaceData(cut, 1).isEmpty());
    QByteArray hostile = ttc;
    PutBE32(hostile, 8, 0xFFFFFFFFu);
    EXPECT_TRUE(SingleFaceData(hostile, 5).isEmpty());
}

TEST(FontFaces, LoadedOnceAndFromTheDatabase) {
    const std::string file = FontFileOf("Liberation Sans");
    FontFaces faces;
    const QRawFont a = faces.face(file, 0);
    ASSERT_TRUE(a.isValid());
    EXPECT_EQ(a.familyName(), QString("Liberation Sans"));
    EXPECT_EQ(a.fontTable("head"), QRawFont(ReadAll(file), 20).fontTable("head"));
    EXPECT_EQ(faces.face(file, 0), a);
    EXPECT_FALSE(faces.face("/no/such/font.ttf", 0).isValid());
    EXPECT_FALSE(faces.face(file, 3).isValid());
}

}  // namespace
