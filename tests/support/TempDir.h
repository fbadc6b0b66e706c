#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro::test {

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it at the end of the
// test, even when a test left parts of it without write permission.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes the bytes to a file of that name in the folder and returns its full path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

  private:
    std::string path_;
};

}  // namespace tessaro::test
