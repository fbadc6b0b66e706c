#include "platform/Version.h"

#include "platform/ProjectVersion.h"

namespace tessaro {

std::optional<FileVersion> CompiledVersion::Read() const {
    return FileVersion{kVersionMajor, kVersionMinor, kVersionPatch, kVersionTweak};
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
