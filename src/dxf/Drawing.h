#pragma once
// The drawing database: the eleven record lists of one open drawing, its extents,
// the entity types the reader passed over, and the picture of a raster file.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Arc.h"
#include "Bitmap.h"
#include "Block.h"
#include "Circle.h"
#include "Dface.h"
#include "DrawingExtents.h"
#include "DxfString.h"
#include "Hatch.h"
#include "IOParams.h"
#include "Insert.h"
#include "Layer.h"
#include "Line.h"
#include "Lwpoly.h"
#include "MyPoint.h"
#include "Polyline.h"
#include "RecordList.h"
#include "Text.h"

namespace tovrin::dxf {

class Drawing {
public:
    Drawing() = default;
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    RecordList<Line> LineList;
    RecordList<Circle> CircleList;
    RecordList<Arc1> ArcList;
    RecordList<Text1> TextList;
    RecordList<Layer> LayerList;
    RecordList<Insert> InsertList;
    RecordList<Lwpoly> LwpolyList;
    RecordList<MPolyline> PolylineList;
    RecordList<Hatch> HatchList;
    RecordList<Block> BlockList;
    RecordList<Dface> DfaceList;

    DrawingExtents Extents;

    // Distinct names of the entity types of the ENTITIES section that no parser
    // read, in order of first appearance (DXF loads only).
    std::vector<std::string> SkippedCodes;

    // The separator numbers are read with. A DXF load picks it from the first value
    // that holds "." or ","; it then stays in force for later loads.
    char DecimalSeparator = '.';

    // Block context of the reader, carried from one load to the next: the name
    // given to every record appended and the base point subtracted from it.
    DxfString CurrentBlockName;
    float BlockBaseX = 0;
    float BlockBaseY = 0;

    // The picture of the last raster file loaded; a DXF load leaves it as it is.
    Bitmap SourceImage;
    // True when the last load read a raster file rather than DXF.
    bool IsRaster = false;

    // Empties every record list, in the order lines, circles, arcs, texts,
    // layers, inserts, lwpolys, polylines, hatches, blocks, 3D faces.
    void ClearLists();
};

enum class LoadErrorKind {
    MissingFile,    // "The file doesn't exist."
    Io,             // the file could not be read
    Conversion,     // a value is not a number
    EndOfFile,      // a read past the last line
    VertexRange,    // a vertex index outside the announced vertex count
    Binary,         // binary DXF
    TooLarge,       // beyond what the reader can address
    Raster,         // the image reader failed
    OutOfMemory,    // "Out of memory."
};

// A failed load. `line` is 1-based, 0 when the failure has no line.
class LoadError : public std::runtime_error {
public:
    LoadError(LoadErrorKind kind, const std::string& message, std::string fileName, int line);
    LoadErrorKind kind;
    std::string message;   // without file and line
    std::string fileName;
    int line;
};

// Percentages 0..100, reported only when the value changes.
using LoadProgressFn = std::function<void(int percent)>;

// Opens `fileName` into `drawing`: empties every list, then reads a ".dxf" file
// (extension compared in lower case) as DXF, anything else as a raster picture
// into SourceImage with the extents set to its pixel frame. Throws LoadError; the
// records appended before a failure stay in their lists. A raster read also
// fills `params` (when given) with what the file says of itself: size,
// resolution, file type and name, depth and palette; a DXF load leaves it alone.
void LoadDrawing(Drawing& drawing, const std::string& fileName,
                 const LoadProgressFn& progress = {}, TIOParamsVals* params = nullptr);

// The DXF path of LoadDrawing on text already in memory; `fileName` names the
// source in errors. Empties every list first.
void LoadDxfText(Drawing& drawing, std::string_view text, const std::string& fileName,
                 const LoadProgressFn& progress = {});

}  // namespace tovrin::dxf
