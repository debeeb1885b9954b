#include "FontFaces.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>

#include <mutex>
#include <set>

namespace tovrin::vector {

namespace {

uint32_t BigEndian32(const QByteArray& b, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint16_t BigEndian16(const QByteArray& b, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return uint16_t(p[0] << 8 | p[1]);
}

void PutBigEndian32(QByteArray& b, qint64 at, uint32_t v) {
    b[at] = char(v >> 24);
    b[at + 1] = char(v >> 16);
    b[at + 2] = char(v >> 8);
    b[at + 3] = char(v);
}

// A face has far fewer tables than this; more means a damaged file.
constexpr uint32_t kMaxTables = 1024;
constexpr uint32_t kMaxCollectionFaces = 65536;

// Qt loads a face from memory only as the first face of the bytes, so a face of
// a collection is copied out: its table directory (the sfnt offset table and
// one 16-byte record per table) with every table after it, 4-byte aligned, and
// the records' offsets pointing at the copies.
QByteArray CopyFace(const QByteArray& file, qint64 directory) {
    const qint64 size = file.size();
    if (directory < 0 || directory + 12 > size) return {};
    const uint32_t tables = BigEndian16(file, directory + 4);
    if (tables == 0 || tables > kMaxTables || directory + 12 + qint64(tables) * 16 > size)
        return {};
    const qint64 header = 12 + qint64(tables) * 16;
    QByteArray out = file.mid(directory, header);
    for (uint32_t i = 0; i < tables; ++i) {
        const qint64 record = directory + 12 + qint64(i) * 16;
        const qint64 offset = BigEndian32(file, record + 8),
                     length = BigEndian32(file, record + 12);
        if (offset + length > size) return {};
        PutBigEndian32(out, 12 + qint64(i) * 16 + 8, uint32_t(out.size()));
        out.append(file.constData() + offset, length);
        while (out.size() % 4 != 0) out.append('\0');
    }
    return out;
}

// Files handed to the font database, once each while the application lives.
struct Registered {
    std::mutex mutex;
    std::set<std::string> files;
};

Registered& RegisteredFonts() {
    static Registered registered;
    return registered;
}

void RegisterOnce(const std::string& file) {
    Registered& r = RegisteredFonts();
    std::lock_guard lock(r.mutex);
    if (r.files.insert(file).second)
        QFontDatabase::addApplicationFont(QString::fromStdString(file));
}

QRawFont SameFaceFromDatabase(const QRawFont& face) {
    QFont font(face.familyName());
    font.setStyleName(face.styleName());
    font.setHintingPreference(QFont::PreferNoHinting);
    // The tables identify the face (its revision, dates and checksum, its glyph
    // count); a face without them (a Type 1 font) is not looked for.
    const QByteArray head = face.fontTable("head");
    if (head.isEmpty()) return {};
    QRawFont found = QRawFont::fromFont(font);
    if (found.isValid() && found.fontTable("head") == head &&
        found.fontTable("maxp") == face.fontTable("maxp"))
        return found;
    return {};
}

}  // namespace

void ForgetRegisteredFonts() {
    Registered& r = RegisteredFonts();
    std::lock_guard lock(r.mutex);
    r.files.clear();
}

QByteArray SingleFaceData(const QByteArray& file, int index) {
    if (index < 0 || file.size() < 12) return {};
    if (!file.startsWith("ttcf")) return index == 0 ? file : QByteArray();
    const uint32_t faces = BigEndian32(file, 8);
    if (faces > kMaxCollectionFaces || uint32_t(index) >= faces ||
        12 + qint64(faces) * 4 > file.size())
        return {};
    return CopyFace(file, BigEndian32(file, 12 + qint64(index) * 4));
}

QRawFont FontFaces::face(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    QRawFont loaded;
    QFile in(QString::fromStdString(file));
    if (in.open(QIODevice::ReadOnly) && in.size() <= kMaxFontFileBytes) {
        const QByteArray data = SingleFaceData(in.readAll(), index);
        QRawFont fromData(data, 16, QFont::PreferNoHinting);
        if (fromData.isValid()) {
            loaded = SameFaceFromDatabase(fromData);
            if (!loaded.isValid()) {
                RegisterOnce(file);
                loaded = SameFaceFromDatabase(fromData);
            }
            if (!loaded.isValid()) loaded = fromData;
        }
    }
    faces_.emplace(key, loaded);
    return loaded;
}

}  // namespace tovrin::vector
