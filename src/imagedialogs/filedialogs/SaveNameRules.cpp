#include "SaveNameRules.h"

namespace tovrin {

namespace {

qsizetype NameStart(const QString& name) {
    return name.lastIndexOf(QLatin1Char('/')) + 1;
}

}  // namespace

QString ReplaceExtension(const QString& name, const QString& extension) {
    if (name.isEmpty()) return name;
    const qsizetype start = NameStart(name);
    const qsizetype dot = name.indexOf(QLatin1Char('.'), start);
    return (dot < 0 ? name : name.left(dot)) + extension;
}

QString TypedExtension(const QString& name) {
    const qsizetype start = NameStart(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < start) return {};
    return name.mid(dot).toLower();
}

std::optional<TPreviewParams> PageForExtension(const QString& extension, bool gifAvailable) {
    struct Entry {
        const char* extension;
        TPreviewParams page;
    };
    static const Entry table[] = {
        {".jpg", ppJPEG}, {".jpeg", ppJPEG}, {".jpe", ppJPEG},  {".tif", ppTIFF}, {".tiff", ppTIFF},
        {".gif", ppGIF},  {".bmp", ppBMP},   {".dib", ppBMP},   {".rle", ppBMP},  {".pcx", ppPCX},
        {".png", ppPNG},  {".tga", ppTGA},   {".targa", ppTGA}, {".vda", ppTGA},  {".icb", ppTGA},
        {".vst", ppTGA},  {".win", ppTGA},
    };
    const QString ext = extension.toLower();
    for (const Entry& e : table)
        if (ext == QLatin1String(e.extension)) {
            if (e.page == ppGIF && !gifAvailable) return std::nullopt;
            return e.page;
        }
    return std::nullopt;
}

}  // namespace tovrin
