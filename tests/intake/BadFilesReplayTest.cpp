// Every picture in tests/data/bad/ is one some reader once had to survive (or a fuzzer found
// crashing). Each must be refused with DecodeError or ResourceError: never read as a picture,
// never a crash or any other exception. Files of other kinds there (settings files, ...) belong
// to other parsers' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Error.h"
#include "intake/BmpReader.h"
#include "intake/IcoReader.h"
#include "intake/KindTable.h"
#include "intake/MetafileReader.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// Touches every byte of every row so that a short row buffer shows up under the sanitizers, and
// refuses sizes no test fixture needs, as a raster of limited memory would.
class ProbeSink : public RowSink {
  public:
    void Begin(ImageSize size) override {
        if (std::uint64_t{size.width} * size.height > (std::uint64_t{1} << 24)) {
            throw ResourceError();
        }
        size_ = size;
    }
    bool WantsRow(std::uint32_t) const override { return true; }
    void Row(std::uint32_t, const std::uint8_t* rgba) override {
        for (std::size_t i = 0; i < std::size_t{size_.width} * 4; ++i) checksum_ += rgba[i];
    }

  private:
    ImageSize size_;
    unsigned checksum_ = 0;
};

std::unique_ptr<PictureReader> ReaderFor(std::string ext) {
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "bmp") return std::make_unique<BmpReader>();
    if (ext == "ico") return std::make_unique<IcoReader>();
    if (ext == "wmf") return std::make_unique<MetafileReader>(false);
    if (ext == "emf") return std::make_unique<MetafileReader>(true);
    return MakeReader(ext);
}

std::vector<fs::path> BadFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TESSARO_TEST_DATA) / "bad")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(BadFilesReplay, EveryBadFileIsRefused) {
    std::size_t pictures = 0;
    for (const fs::path& path : BadFiles()) {
        SCOPED_TRACE(path.filename().string());
        const std::string ext = path.extension().string();
        auto reader = ReaderFor(ext.empty() ? ext : ext.substr(1));
        if (!reader) continue;
        ++pictures;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
        ASSERT_NE(file, nullptr);
        ProbeSink sink;
        try {
            reader->Read(file.get(), sink);
            ADD_FAILURE() << "read as a picture";
        } catch (const DecodeError&) {
        } catch (const ResourceError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "unexpected error: " << e.what();
        }
    }
    EXPECT_GT(pictures, 0u);
}

}  // namespace
}  // namespace tessaro
