// The open operation: the section driver over a DXF file's group-code/value
// pairs, and the raster path.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "DxfReader.h"
#include "ImageIO.h"
#include "ImageIOError.h"

namespace tovrin::dxf {

namespace {

// Reports a percentage only when it differs from the last one reported.
class Progress {
public:
    explicit Progress(const LoadProgressFn& fn, int32_t lineCount) : fn_(fn), lines_(lineCount) {}
    void At(int32_t cursor) {
        if (!fn_ || cursor < next_) return;
        const int percent = int(int64_t(cursor) * 100 / lines_);
        if (percent != last_) {
            last_ = percent;
            fn_(percent);
        }
        // First cursor at which the integer percentage can be larger.
        next_ = int32_t((int64_t(percent + 1) * lines_ + 99) / 100);
    }
    void Reset() {
        if (fn_ && last_ != 0) fn_(0);
        last_ = 0;
    }

private:
    const LoadProgressFn& fn_;
    int32_t lines_;
    int last_ = 0;  // the bar stands at 0 when a load starts
    int32_t next_ = 0;
};

// $EXTMIN / $EXTMAX: the last groups 10 and 20 before the next "9" or "0" pair.
void ReadHeaderPoint(DxfReader& r, float& x, float& y) {
    r.Enter(r.GroupValue);
    for (;;) {
        r.ReadPair();
        if (r.GroupCode == "10") x = r.Float();
        else if (r.GroupCode == "20") y = r.Float();
        if (r.GroupCode == "9" || r.GroupCode == "0") break;
    }
    r.StepBack();
}

void RecordSkipped(Drawing& d, std::string_view name) {
    if (name == "ENDSEC" || name == "EOF" || name == "SECTION" || name == "SEQEND") return;
    for (const std::string& s : d.SkippedCodes)
        if (s == name) return;
    d.SkippedCodes.emplace_back(name);
}

// Finds the decimal separator: the first value holding "." picks ".", the first
// holding "," (and no ".") picks ",". Every value counts, texts and names too.
void ChooseSeparator(DxfReader& r) {
    while (r.Cursor < r.LineCount - 1) {
        r.ReadPair();
        const std::string_view v = r.GroupValue;
        if (std::memchr(v.data(), '.', v.size())) {
            r.separator = '.';
            return;
        }
        if (std::memchr(v.data(), ',', v.size())) {
            r.separator = ',';
            return;
        }
    }
}

void Walk(DxfReader& r, Drawing& d, const LoadProgressFn& progressFn) {
    DrawingExtents& ext = d.Extents;
    Progress progress(progressFn, r.LineCount);
    bool entityRead = false;
    bool objects = false;
    auto is = [&r](std::string_view code, std::string_view value) {
        return r.GroupCode == code && r.GroupValue == value;
    };
    auto entity = [&](void (*parser)(DxfReader&)) {
        r.Enter(r.GroupValue);
        parser(r);
        entityRead = true;
    };
    r.SetCursor(0);
    while (r.Cursor < r.LineCount - 1) {
        r.ReadPair();
        progress.At(r.Cursor);
        if (is("9", "$EXTMIN")) ReadHeaderPoint(r, ext.HeaderMinX, ext.HeaderMinY);
        if (is("9", "$EXTMAX")) ReadHeaderPoint(r, ext.HeaderMaxX, ext.HeaderMaxY);
        if (is("0", "LAYER")) {
            r.Enter("LAYER");
            ParseLayer(r);
        }
        if (is("0", "BLOCK")) {
            r.Enter("BLOCK");
            ParseBlock(r);
        }
        if (is("2", "ENTITIES")) {
            r.CurrentBlockName = r.kNoBlock;
            r.BlockBaseX = r.BlockBaseY = 0;
            r.InEntitiesSection = true;
        }
        if (is("0", "LINE")) entity(ParseLine);
        if (is("0", "CIRCLE")) entity(ParseCircle);
        if (is("0", "ARC")) entity(ParseArc);
        if (is("0", "INSERT")) entity(ParseInsert);
        if (is("0", "TEXT")) entity(ParseText);
        if (is("0", "LWPOLYLINE")) entity(ParseLwpoly);
        if (is("0", "POLYLINE")) entity(ParsePolyline);
        if (is("0", "HATCH")) entity(ParseHatch);
        if (is("0", "3DFACE")) entity(ParseDface);
        if (is("2", "OBJECTS")) objects = true;
        if (r.GroupCode == "0" && !entityRead && r.InEntitiesSection && !objects)
            RecordSkipped(d, r.GroupValue);
        if (entityRead) {
            ext.MergeCurrentIntoEntity();
            entityRead = false;
        }
    }
    r.SetContext({}, 0);
    Layer fallback;
    fallback.name = r.kLayerZero;
    fallback.flags = 0;
    fallback.color = 7;
    fallback.linetype = r.Intern("Continuous");
    fallback.lineweight = -3.0f;
    d.LayerList.Append(std::move(fallback));
    progress.Reset();
}

// The bytes of a file: mapped read-only, which spares the copy and the zeroed
// pages a read into fresh memory costs, or read into one buffer.
class FileText {
public:
    explicit FileText(const std::string& name) {
        // Non-blocking, so that a pipe or device given a ".dxf" name is refused by the
        // check below instead of waiting for a writer that never comes.
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) throw LoadError(LoadErrorKind::Io, "the file cannot be opened", name, 0);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw LoadError(LoadErrorKind::Io, "the file cannot be read", name, 0);
        }
        size_ = size_t(st.st_size);
        if (size_ > 0) {
            void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                ::madvise(p, size_, MADV_SEQUENTIAL);
                mapped_ = static_cast<const char*>(p);
            } else {
                readWhole(fd, name);
            }
        }
        ::close(fd);
    }
    ~FileText() {
        if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
    }
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view text() const {
        return {mapped_ ? mapped_ : buffer_.get(), mapped_ || buffer_ ? size_ : 0};
    }

private:
    void readWhole(int fd, const std::string& name) {
        try {
            buffer_ = std::make_unique_for_overwrite<char[]>(size_);
        } catch (const std::bad_alloc&) {
            ::close(fd);
            throw LoadError(LoadErrorKind::OutOfMemory, "Out of memory.", name, 0);
        }
        size_t done = 0;
        while (done < size_) {
            const ssize_t n = ::read(fd, buffer_.get() + done, size_ - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(fd);
                throw LoadError(LoadErrorKind::Io, "the file cannot be read", name, 0);
            }
            done += size_t(n);
        }
    }

    const char* mapped_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    size_t size_ = 0;
};

void RunDxf(Drawing& d, std::string_view text, const std::string& fileName,
            const LoadProgressFn& progress) {
    d.IsRaster = false;
    d.SkippedCodes.clear();
    d.Extents.ResetAll();
    static constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
    if (text.substr(0, kBinarySentinel.size()) == kBinarySentinel)
        throw LoadError(LoadErrorKind::Binary, "binary DXF is not supported", fileName, 1);
    DxfReader r(d, text, fileName);
    // The block context and the separator outlive the load, also a failed one.
    struct Carry {
        DxfReader& r;
        Drawing& d;
        ~Carry() {
            d.CurrentBlockName = r.CurrentBlockName;
            d.BlockBaseX = r.BlockBaseX;
            d.BlockBaseY = r.BlockBaseY;
            d.DecimalSeparator = r.separator;
        }
    } carry{r, d};
    try {
        ChooseSeparator(r);
        Walk(r, d, progress);
    } catch (const DynArrayOutOfRange& e) {
        throw LoadError(LoadErrorKind::VertexRange,
                        "vertex index " + std::to_string(e.index) +
                            " is out of range (the entity announced " + std::to_string(e.count) +
                            " vertices)",
                        fileName, r.Cursor);
    } catch (const std::bad_alloc&) {
        throw LoadError(LoadErrorKind::OutOfMemory, "Out of memory.", fileName, r.Cursor);
    }
}

}  // namespace

void LoadDxfText(Drawing& drawing, std::string_view text, const std::string& fileName,
                 const LoadProgressFn& progress) {
    drawing.ClearLists();
    RunDxf(drawing, text, fileName, progress);
}

void LoadDrawing(Drawing& drawing, const std::string& fileName, const LoadProgressFn& progress,
                 TIOParamsVals* params) {
    drawing.ClearLists();
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec))
        throw LoadError(LoadErrorKind::MissingFile, "The file doesn't exist.", fileName, 0);

    if (LowerExtension(fileName) != ".dxf") {
        Bitmap picture;
        TImageIO io;
        io.AttachBitmap(&picture);
        int last = 0;
        if (progress)
            io.OnProgress = [&progress, &last](int percent) {
                if (percent != last) {
                    last = percent;
                    progress(percent);
                }
            };
        try {
            io.LoadFromFile(fileName);
        } catch (const std::exception& e) {
            throw LoadError(LoadErrorKind::Raster, e.what(), fileName, 0);
        }
        drawing.IsRaster = true;
        drawing.SkippedCodes.clear();
        DrawingExtents& x = drawing.Extents;
        x.HeaderMinX = x.HeaderMinY = x.EntityMinX = x.EntityMinY = 0;
        x.HeaderMaxX = x.EntityMaxX = float(io.Params.Width);
        x.HeaderMaxY = x.EntityMaxY = float(io.Params.Height);
        drawing.SourceImage = std::move(picture);
        if (params) {
            // Only what the reader filled; the output settings stay the caller's.
            params->FileName = io.Params.FileName;
            params->FileType = io.Params.FileType;
            params->Width = io.Params.Width;
            params->Height = io.Params.Height;
            params->DpiX = io.Params.DpiX;
            params->DpiY = io.Params.DpiY;
            params->BitsPerSample = io.Params.BitsPerSample;
            params->SamplesPerPixel = io.Params.SamplesPerPixel;
            params->ColorMap = io.Params.ColorMap;
        }
        if (progress && last != 0) progress(0);
        return;
    }

    // The whole file is mapped (or, where mapping fails, read into one buffer);
    // every line and value of the walk is a view into it.
    const FileText file(fileName);
    RunDxf(drawing, file.text(), fileName, progress);
}

}  // namespace tovrin::dxf
