#pragma once
// Font faces for vector text: the face the text rasteriser chose (a font file
// and a face index) as a QRawFont, so a page shows the very glyphs the bitmap
// shows.

#include <QByteArray>
#include <QRawFont>

#include <map>
#include <string>
#include <utility>

namespace tovrin::vector {

// Font files larger than this are not read: the largest collections (CJK faces
// in every weight) stay well below it.
inline constexpr qint64 kMaxFontFileBytes = qint64(256) << 20;

// The bytes of face `index` of a font file as a file of its own: the file itself
// for a single face (index 0), the face's tables copied out of a TrueType or
// OpenType collection ("ttcf") otherwise. Empty when the bytes hold no such face.
QByteArray SingleFaceData(const QByteArray& file, int index);

// Font files are handed to the font database (once each) to find their faces
// there; when the application object goes, so do they, and this forgets them.
void ForgetRegisteredFonts();

// Faces by file and index, each loaded once. Not shared between threads.
class FontFaces {
public:
    // The face at an unspecified pixel size (set the size on a copy); invalid
    // when the file cannot be read or holds no usable face. When the font
    // database knows the same face (the same 'head' and 'maxp' tables) that one
    // is taken: only such a face is written into a PDF as a font, other faces'
    // glyphs become outlines there.
    QRawFont face(const std::string& file, int index);

private:
    std::map<std::pair<std::string, int>, QRawFont> faces_;
};

}  // namespace tovrin::vector
