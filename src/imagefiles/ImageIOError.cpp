#include "ImageIOError.h"

namespace tovrin {

ImageIOError CannotCreateFile(const std::string& name) {
    return ImageIOError("Cannot create file " + name);
}

ImageIOError CannotOpenFile(const std::string& name) {
    return ImageIOError("Cannot open file " + name);
}

}  // namespace tovrin
