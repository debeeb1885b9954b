#include "FileTypeNames.h"

#include "IOParams.h"

namespace tovrin {

namespace {

struct Entry {
    int32_t code;
    const char* name;
    const char* extensions;
};

constexpr Entry kRegistry[] = {
    {ftTIFF, "TIFF Bitmap", "TIF;TIFF"},
    {ftGIF, "CompuServe Bitmap", "GIF"},
    {ftJPEG, "JPEG Bitmap", "JPG;JPEG;JPE"},
    {ftPCX, "PaintBrush", "PCX"},
    {ftBMP, "Windows Bitmap", "BMP;DIB;RLE"},
    {ftICO, "Windows Icon", "ICO"},
    {ftCUR, "Windows Cursor", "CUR"},
    {ftPNG, "Portable Network Graphics", "PNG"},
    {ftWMF, "Windows Metafile", "WMF"},
    {ftEMF, "Enhanced Windows Metafile", "EMF"},
    {ftTGA, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX"},
    {ftPXM, "Portable Pixmap, GreyMap, BitMap", "PXM;PPM;PGM;PBM"},
};

const Entry* Find(int32_t code) {
    for (const Entry& e : kRegistry)
        if (e.code == code) return &e;
    return nullptr;
}

}  // namespace

std::string FileTypeName(int32_t fileType) {
    const Entry* e = Find(fileType);
    return e ? e->name : "";
}

std::string FileTypeExtensions(int32_t fileType) {
    const Entry* e = Find(fileType);
    return e ? e->extensions : "";
}

}  // namespace tovrin
