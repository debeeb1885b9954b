#pragma once
#include <stdexcept>
#include <string>

namespace tovrin {

// Every failure of the image files component: reading, writing, parameters file.
// The message names the file and what was wrong.
class ImageIOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot create file %s" / "Cannot open file %s" with the name in place.
ImageIOError CannotCreateFile(const std::string& name);
ImageIOError CannotOpenFile(const std::string& name);

}  // namespace tovrin
