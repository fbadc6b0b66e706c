#include "platform/Version.h"

namespace tessaro {
namespace {

static_assert(TESSARO_VERSION_MAJOR >= 0 && TESSARO_VERSION_MAJOR <= 0xFFFF &&
                  TESSARO_VERSION_MINOR >= 0 && TESSARO_VERSION_MINOR <= 0xFFFF &&
                  TESSARO_VERSION_PATCH >= 0 && TESSARO_VERSION_PATCH <= 0xFFFF &&
                  TESSARO_VERSION_TWEAK >= 0 && TESSARO_VERSION_TWEAK <= 0xFFFF,
              "each part of the project version must fit 16 bits");

}  // namespace

std::optional<FileVersion> CompiledVersion::Read() const {
    return FileVersion{TESSARO_VERSION_MAJOR, TESSARO_VERSION_MINOR, TESSARO_VERSION_PATCH,
                       TESSARO_VERSION_TWEAK};
}

const VersionSource& CompiledInVersion() {
    static const CompiledVersion source;
    return source;
}

bool GetVersionText(std::string& text, const VersionSource& source) {
    const std::optional<FileVersion> v = source.Read();
    if (!v) return false;
    text = std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
           std::to_string(v->release) + " Build: " + std::to_string(v->build);
    return true;
}

bool GetVersionNumber(double& value, const VersionSource& source) {
    const std::optional<FileVersion> v = source.Read();
    if (!v) return false;
    // Dividing first and adding the major afterwards gives, for minors 0 to 9, exactly the double
    // that reading "major.minor" gives, which is what the server's announcement is compared with.
    value = static_cast<double>(v->minor) / 10.0 + static_cast<double>(v->major);
    return true;
}

}  // namespace tessaro
