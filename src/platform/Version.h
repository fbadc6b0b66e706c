#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaro {

// The program's own file version: four 16-bit numbers, as a version resource would carry them.
struct FileVersion {
    std::uint16_t major;
    std::uint16_t minor;
    std::uint16_t release;
    std::uint16_t build;
};

// Where the file version comes from. The about dialog and the update check ask it afresh each
// time; nothing is cached, so a source may change its answer between two askings.
class VersionSource {
  public:
    virtual ~VersionSource() = default;
    // No value when the program carries no version information.
    virtual std::optional<FileVersion> Read() const = 0;
};

// The version compiled in from the build's project version.
class CompiledVersion final : public VersionSource {
  public:
    std::optional<FileVersion> Read() const override;
};

// A fixed answer: a given version, or none at all (the program without version information).
class FixedVersion final : public VersionSource {
  public:
    FixedVersion() = default;
    explicit FixedVersion(FileVersion version) : version_(version) {}
    std::optional<FileVersion> Read() const override { return version_; }

  private:
    std::optional<FileVersion> version_;
};

const VersionSource& CompiledInVersion();

// "major.minor.release Build: build". True when the version could be read; `text` is assigned
// only then and otherwise keeps what it held.
bool GetVersionText(std::string& text, const VersionSource& source = CompiledInVersion());

// major + minor / 10, the form the update server announces (a minor of 10 or more carries into
// the whole part). Release and build take no part. Assigned, and true, only when readable.
bool GetVersionNumber(double& value, const VersionSource& source = CompiledInVersion());

}  // namespace tessaro
