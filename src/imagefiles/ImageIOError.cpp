#include "ImageIOError.h"

#include <system_error>

namespace tovrin {

namespace {

// The batch engine writes on several threads at once, and strerror may share
// one buffer between them; the error category's text does not.
std::string Reason(int errorNumber) {
    return errorNumber != 0 ? ": " + std::generic_category().message(errorNumber) : std::string();
}

}  // namespace

ImageIOError CannotCreateFile(const std::string& name, int errorNumber) {
    return ImageIOError("Cannot create file " + name + Reason(errorNumber));
}

ImageIOError CannotWriteFile(const std::string& name, int errorNumber) {
    return ImageIOError("Cannot write file " + name +
                        (errorNumber != 0 ? Reason(errorNumber) : " (disk full or write error)"));
}

ImageIOError CannotOpenFile(const std::string& name) {
    return ImageIOError("Cannot open file " + name);
}

}  // namespace tovrin
