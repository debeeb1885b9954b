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

// "Cannot create file %s" with the name in place, followed by ": " and the
// system's reason for `errorNumber` (an errno value; 0 when there is none).
ImageIOError CannotCreateFile(const std::string& name, int errorNumber = 0);
// "Cannot write file %s": the file was created but its bytes did not all reach
// the disk; the system's reason follows, or " (disk full or write error)" when
// `errorNumber` is 0.
ImageIOError CannotWriteFile(const std::string& name, int errorNumber);
// "Cannot open file %s" with the name in place.
ImageIOError CannotOpenFile(const std::string& name);

}  // namespace tovrin
