#pragma once
// The writers behind TImageIO::SaveToFile. Each writes a 24-bit or 1-bit bitmap
// to a sink using the parameter set; palette writers store the palette they
// built in params.ColorMap. A short write leaves out.failed() set.

#include "Bitmap.h"
#include "ByteSink.h"
#include "IOParams.h"
#include "ImageIO.h"

namespace tovrin {

void WritePnmStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void WriteJpegStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void WritePngStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void BMPWriteStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void WritePcxStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void WriteTGAStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void WriteGifStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);
void WriteTiffStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress);

}  // namespace tovrin
