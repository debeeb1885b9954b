#include "ByteSink.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageIOError.h"

namespace tovrin {

namespace {

// The process's file-creation mask. umask() can only be read by setting it, and
// setting it briefly to 0 would hand that mask to every file another thread
// creates meanwhile (and to a second writer reading it back), so it is read from
// /proc; only a kernel without the "Umask:" line (before 4.7) takes the swap, one
// thread at a time.
mode_t CurrentUmask() {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return mode_t(mask);
    }
    static std::mutex swap;
    std::lock_guard lock(swap);
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

}  // namespace

void ByteSink::write(const void* data, size_t size) {
    if (failed_ || size == 0) return;
    // Cleared first, so a stale errno from an earlier call is not taken for the
    // reason of a sink that sets none.
    errno = 0;
    if (!doWrite(data, size)) {
        failed_ = true;
        errorNumber_ = errno;
        return;
    }
    position_ += size;
}

void ByteSink::putLE16(uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    write(b, 2);
}

void ByteSink::putLE32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    write(b, 4);
}

void ByteSink::putBE16(uint16_t v) {
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    write(b, 2);
}

void ByteSink::putBE32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    write(b, 4);
}

void ByteSink::patch(uint64_t offset, const void* data, size_t size) {
    if (failed_) return;
    errno = 0;
    if (offset + size > position_ || !doPatch(offset, data, size)) {
        failed_ = true;
        errorNumber_ = errno;
    }
}

void ByteSink::patchLE16(uint64_t offset, uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    patch(offset, b, 2);
}

void ByteSink::patchLE32(uint64_t offset, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    patch(offset, b, 4);
}

bool MemorySink::doWrite(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return true;
}

bool MemorySink::doPatch(uint64_t offset, const void* data, size_t size) {
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

bool FileSink::doWrite(const void* data, size_t size) {
    return f_ && std::fwrite(data, 1, size, f_) == size;
}

bool FileSink::doPatch(uint64_t offset, const void* data, size_t size) {
    if (!f_) return false;
    const long back = std::ftell(f_);
    if (back < 0 || std::fseek(f_, long(offset), SEEK_SET) != 0) return false;
    const bool ok = std::fwrite(data, 1, size, f_) == size;
    return std::fseek(f_, back, SEEK_SET) == 0 && ok;
}

SafeFileWriter::SafeFileWriter(const std::string& target) : target_(target) {
    // A short hidden name in the target's folder: the rename stays on one file
    // system, and a target name near the length limit still leaves room for it.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string pattern = folder + ".tovrin-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0) throw CannotCreateFile(target, errno);
    tempName_ = buf.data();
    f_ = fdopen(fd, "wb");
    if (!f_) {
        const int error = errno;
        ::close(fd);
        std::remove(tempName_.c_str());
        throw CannotCreateFile(target, error);
    }
    // Keep the permissions a newly created file would get.
    fchmod(fd, 0666 & ~CurrentUmask());
    sink_ = FileSink(f_);
}

SafeFileWriter::~SafeFileWriter() {
    if (f_) std::fclose(f_);
    if (!committed_) std::remove(tempName_.c_str());
}

void SafeFileWriter::commit() {
    // The reason of the first step that failed: later ones often fail for it.
    int error = sink_.failed() ? sink_.errorNumber() : 0;
    bool ok = !sink_.failed();
    const auto step = [&](bool done) {
        if (!done && ok) error = errno;
        ok = ok && done;
    };
    if (f_) {
        step(std::fflush(f_) == 0);
        // On disk before the rename, so a crash cannot leave an empty target.
        step(::fsync(fileno(f_)) == 0);
        step(std::fclose(f_) == 0);
        f_ = nullptr;
    }
    if (!ok) throw CannotWriteFile(target_, error);
    if (std::rename(tempName_.c_str(), target_.c_str()) != 0)
        throw CannotCreateFile(target_, errno);
    committed_ = true;
}

}  // namespace tovrin
