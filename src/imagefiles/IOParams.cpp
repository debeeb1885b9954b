#include "IOParams.h"

#include <ctime>

#include "ImageIOError.h"

namespace tovrin {

double TodayAsDelphiDate() {
    // Days from 30 December 1899 to 1 January 1970 are 25569.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm midnight = local;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    // timegm on the local calendar date gives whole days since the epoch.
    const std::time_t days = timegm(&midnight) / 86400;
    return double(days) + 25569.0;
}

void TIOParamsVals::SetDefaultParams(int width, int height, int dpiX, int dpiY) {
    *this = TIOParamsVals(NoDefaults{});
    Width = width;
    Height = height;
    DpiX = dpiX;
    DpiY = dpiY;
    TGA_Date = TodayAsDelphiDate();
}

// Placeholders until the parameters file is built.
std::vector<uint8_t> TIOParamsVals::SaveToBytes() const { throw ImageIOError("parameters file: not available yet"); }
void TIOParamsVals::LoadFromBytes(const uint8_t*, size_t, const std::string& name) { throw CannotOpenFile(name); }
void TIOParamsVals::SaveToFile(const std::string& name) const { throw CannotCreateFile(name); }
void TIOParamsVals::LoadFromFile(const std::string& name) { throw CannotOpenFile(name); }

}  // namespace tovrin
