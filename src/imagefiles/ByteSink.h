#pragma once
// One byte sink for every writer: files and memory buffers alike.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tovrin {

class ByteSink {
public:
    virtual ~ByteSink() = default;

    // Appends bytes. A short write marks the sink failed; later writes are ignored.
    void write(const void* data, size_t size);
    void put8(uint8_t v) { write(&v, 1); }
    void putLE16(uint16_t v);
    void putLE32(uint32_t v);
    void putBE16(uint16_t v);
    void putBE32(uint32_t v);
    void putString(const std::string& s) { write(s.data(), s.size()); }

    // Bytes written so far.
    uint64_t position() const { return position_; }
    // Overwrites bytes already written (headers completed at the end).
    void patch(uint64_t offset, const void* data, size_t size);
    void patchLE16(uint64_t offset, uint16_t v);
    void patchLE32(uint64_t offset, uint32_t v);

    bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }
    // The system's error number of the write that failed (errno), so the message
    // can say why; 0 when it gave none (a memory sink, a refused patch).
    int errorNumber() const { return errorNumber_; }

protected:
    // Returns false on a short write.
    virtual bool doWrite(const void* data, size_t size) = 0;
    virtual bool doPatch(uint64_t offset, const void* data, size_t size) = 0;

private:
    uint64_t position_ = 0;
    bool failed_ = false;
    int errorNumber_ = 0;
};

class MemorySink : public ByteSink {
public:
    std::vector<uint8_t> bytes;

protected:
    bool doWrite(const void* data, size_t size) override;
    bool doPatch(uint64_t offset, const void* data, size_t size) override;
};

// Writes to an open stdio stream (not owned).
class FileSink : public ByteSink {
public:
    explicit FileSink(std::FILE* f) : f_(f) {}

protected:
    bool doWrite(const void* data, size_t size) override;
    bool doPatch(uint64_t offset, const void* data, size_t size) override;

private:
    std::FILE* f_;
};

// Writes a file safely: the bytes go to a temporary file beside the target,
// which replaces the target only on commit(). Without a commit (an exception,
// a failed write) the temporary file is removed and an existing target stays
// untouched.
class SafeFileWriter {
public:
    // Throws ImageIOError("Cannot create file %s: <the system's reason>") when
    // the temporary file cannot be created.
    explicit SafeFileWriter(const std::string& target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    ByteSink& sink() { return sink_; }
    // Flushes, closes and renames over the target. Throws ImageIOError naming the
    // target and the system's reason when anything was short ("Cannot write file
    // %s: ...") or the rename fails ("Cannot create file %s: ..."); the target
    // stays as it was.
    void commit();

private:
    std::string target_;
    std::string tempName_;
    std::FILE* f_ = nullptr;
    FileSink sink_{nullptr};
    bool committed_ = false;
};

}  // namespace tovrin
