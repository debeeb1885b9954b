#pragma once
// The rules of the "Parameters Preview" dialog, kept apart from its widgets so
// they can be checked without a screen: which pages show, what the "Colors"
// items stand for, how the TIFF photometric choice restricts them, and which
// values of the parameter set belong to each page.

#include <cstdint>
#include <span>
#include <vector>

#include "Bitmap.h"
#include "IOParams.h"
#include "IOPreviews.h"

namespace tovrin::previews {

// The pages in the order the dialog shows them.
inline constexpr TPreviewParams kPageOrder[] = {ppJPEG, ppTIFF, ppGIF, ppBMP, ppPCX, ppPNG, ppTGA};

// "JPEG", "TIFF", ... ("" for ppALL and ppAUTO).
const char* PageCaption(TPreviewParams page);

// The page that edits files of a parameter-set file type; ppAUTO when the
// type has none (no type yet, icons, metafiles, any-maps).
TPreviewParams PageForFileType(int32_t fileType);

// The pages a set asks for, in display order: ppALL gives every page, ppAUTO
// adds the page of `fileType`. Empty when nothing is left to show.
std::vector<TPreviewParams> PagesToShow(TPreviewParamsSet pages, int32_t fileType);

// One "Colors" item and the bits per sample and samples per pixel it stands for.
struct ColorChoice {
    const char* caption;
    int32_t bits;
    int32_t samples;
};

// The "Colors" items of a page; empty for pages without the choice (JPEG).
std::span<const ColorChoice> ColorChoices(TPreviewParams page);

// The item that shows a stored bits × samples pair: the first item with exactly
// that pair, else the first that keeps at least as many bits per pixel, else the
// richest. -1 for pages without the choice.
int ColorIndexFor(TPreviewParams page, int32_t bits, int32_t samples);

// Item indices of the TIFF page's "Colors" choice.
inline constexpr int kTiffColorsBW = 0;
inline constexpr int kTiffColors16M = 4;

// What the TIFF "Colors" box shows after a photometric choice.
struct TiffColorsState {
    int index;
    bool enabled;
    bool operator==(const TiffColorsState&) const = default;
};

// The photometric choice restricts the colours: CMYK, YCbCr and CIE L*a*b* need
// full colour ("16M", box disabled), WhiteIsZero and BlackIsZero are bilevel
// ("B/W", box disabled); the others free the box and turn a "B/W" choice into
// "16M".
TiffColorsState TiffPhotometricRule(TIOTIFFPhotometInterpret photometric, int colorsIndex);

// The same rule as it applies to values loaded from the set. Only the
// photometrics that fix the colours change them: a stored "B/W" under RGB is a
// choice the box allows, so loading it must not turn it into "16M" behind the
// user's back.
TiffColorsState TiffLoadedColorsState(TIOTIFFPhotometInterpret photometric, int colorsIndex);

// Copies the values that `page` edits (its controls and, where it has one, its
// "Colors" choice) from `from` to `to`, and nothing else.
void CopyPageValues(TPreviewParams page, const TIOParamsVals& from, TIOParamsVals& to);

// The uncompressed size of a bitmap as the dialog reports it: rows of 1 bit per
// pixel for a 1-bit bitmap, 24 otherwise, padded to 4 bytes, times the height.
int64_t OriginalSizeBytes(const Bitmap& bmp);

// The number of colours the writer of `page` reduces the picture to under
// `values`: 2 for black and white, the palette size for palette files, 0 when
// it keeps full colour (JPEG included).
int ReducedColours(TPreviewParams page, const TIOParamsVals& values);

// True when the file holds a picture other than the original: a reduced one,
// a JPEG (lossy), or a CMYK or CIE L*a*b* TIFF (converted colours).
bool OutcomeDiffers(TPreviewParams page, const TIOParamsVals& values);

// The extension whose writer and reader serve `page` (".jpg", ".tif", ...).
const char* PageExtension(TPreviewParams page);

}  // namespace tovrin::previews
