// The main window's save command: the document it leaves, what it hands to the desktop and what
// a failure at each step leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Format.h"
#include "engine/EngineTestSupport.h"
#include "engine/HtmlDocumentSamples.h"
#include "engine/Documents.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Keeps what the file held at the moment it was handed on: it must be complete and closed by then.
class RecordingOpener {
  public:
    // Reads the file during the call, since a later read could not tell whether the content was
    // already complete when the path was handed over.
    void operator()(const std::string& path) {
        opened.push_back(path);
        contents.push_back(ReadFile(path));
    }
    std::vector<std::string> opened;
    std::vector<std::string> contents;
};

// Each test gets a fresh fixture, so the copy count and the opener's records start empty. The
// tests pass the opener through std::ref, so that calls land in this object and not in a copy of
// it.
class SaveCommandTest : public testing::Test {
  protected:
    // Gives the save command a picture source that counts its calls, which lets a test tell
    // whether a save got as far as asking for the picture. The function holds its own copy of the
    // picture but points at the fixture, so it must not outlive the test.
    std::function<Raster()> Picture(const Raster& picture) {
        return [this, picture] {
            ++copies_;
            return picture;
        };
    }

    // Must stay declared before dir_, which is initialised from its path.
    const test::TempDir temp_;
    const fs::path dir_{temp_.path()};
    int copies_ = 0;
    RecordingOpener opener_;
};

TEST_F(SaveCommandTest, WritesEachModeAndOpensTheFile) {
    FakeGlyphs glyphs = SampleGlyphs();
    // Seed 77 is also passed to the save below, so this ramp predicts the letters that the saved
    // page holds.
    const GlyphRamp letters = BuildGlyphRamp(DocumentMode::Letters, glyphs, 77);
    const auto cell = [&](int slot) {
        return std::string(1, letters[static_cast<std::size_t>(slot)]);
    };
    // The sample's six pixels by slot: white 0, black 63 twice, then grey 116 in slot 35, red in
    // 32 and grey 208 in 12. The two black neighbours share one font tag.
    const std::string lettersDoc =
        Document({"<font color=\"#FFFFFF\">" + cell(0) + "</font><font color=\"#000000\">" +
                      cell(63) + cell(63) + "</font>",
                  "<font color=\"#747474\">" + cell(35) + "</font><font color=\"#FF0000\">" +
                      cell(32) + "</font><font color=\"#D0D0D0\">" + cell(12) + "</font>"});
    const struct {
        int mode;
        const std::string& expected;
    } cases[] = {{0, kSampleBare}, {1, lettersDoc}, {2, kSampleTagged}};

    for (const auto& c : cases) {
        const fs::path file = dir_ / ("mode" + std::to_string(c.mode) + ".html");
        // Clearing before each save makes the one-element comparisons below prove that this save
        // opened its file exactly once.
        opener_.opened.clear();
        opener_.contents.clear();
        SaveAsciiGraphic(file.string(), DocumentModeFromIndex(c.mode), Picture(SamplePicture()),
                         glyphs, std::ref(opener_), 77);
        EXPECT_EQ(ReadFile(file), c.expected) << "mode " << c.mode;
        EXPECT_EQ(opener_.opened, std::vector<std::string>{file.string()}) << "mode " << c.mode;
        EXPECT_EQ(opener_.contents, std::vector<std::string>{c.expected}) << "mode " << c.mode;
    }
    EXPECT_EQ(copies_, 3);
}

// Without a fixed letter seed every save draws new letters; inside one save a slot keeps its
// letter.
TEST_F(SaveCommandTest, LettersChangeFromSaveToSaveButNotWithinOne) {
    // One column per slot, so a row of the page spells out the whole ramp in slot order.
    Raster picture(64, 2);
    for (int slot = 0; slot < 64; ++slot) {
        picture.Set(slot, 0, test::GreyForSlot(slot));
        // Pure blue has largest plus smallest channel 255 and so falls into slot 32 like the grey
        // it replaces. The second row thus shows that the letter follows the slot and not the
        // colour.
        picture.Set(slot, 1, slot == 32 ? MakePixel(0, 0, 255) : test::GreyForSlot(slot));
    }
    FakeGlyphs glyphs = SampleGlyphs();
    // Collects the first character after each opening tag of one row. This yields one letter per
    // pixel only because neighbouring pixels here differ in colour and so never share a tag; the
    // size check of 64 below guards that.
    const auto rowLetters = [](const std::string& doc, int row) {
        std::string letters;
        std::istringstream lines(doc.substr(kPrologue.size()));
        std::string line;
        // Reads row + 1 lines and keeps the last: for row 1, the first line is read and then
        // overwritten by the second.
        for (int i = 0; i <= row; ++i) std::getline(lines, line);
        for (std::size_t at = line.find("\">"); at != std::string::npos;
             at = line.find("\">", at + 1)) {
            letters += line[at + 2];
        }
        return letters;
    };
    std::vector<std::string> firstRows;
    for (int save = 0; save < 2; ++save) {
        const fs::path file = dir_ / ("acgt" + std::to_string(save) + ".html");
        SaveAsciiGraphic(file.string(), DocumentMode::Letters, Picture(picture), glyphs,
                         std::ref(opener_));
        const std::string doc = ReadFile(file);
        firstRows.push_back(rowLetters(doc, 0));
        ASSERT_EQ(firstRows.back().size(), 64u);
        EXPECT_EQ(rowLetters(doc, 1), firstRows.back()) << "same slot, same letter";
    }
    EXPECT_NE(firstRows[0], firstRows[1]);
}

TEST_F(SaveCommandTest, ReplacesAnExistingFileAndOpensItsAbsolutePath) {
    const fs::path file = dir_ / "out.html";
    // The temporary stream closes at the end of this statement, so the filler is on disk before
    // the save starts. Any of it left behind the new document would break the comparison.
    std::ofstream(file) << std::string(10000, 'x');
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is put back before the checks.
    // Meanwhile "./out.html" names the file in dir_, and the opener must still receive the full
    // path without the dot.
    fs::current_path(dir_);
    FakeGlyphs glyphs = SampleGlyphs();
    SaveAsciiGraphic("./out.html", DocumentMode::Monochrome, Picture(SamplePicture()), glyphs,
                     std::ref(opener_));
    fs::current_path(previous);
    EXPECT_EQ(ReadFile(file), kSampleBare);
    EXPECT_EQ(opener_.opened, std::vector<std::string>{file.string()});
}

TEST_F(SaveCommandTest, FailingToCreateTheFileStopsBeforeAnything) {
    const std::string missing = (dir_ / "no such folder" / "a.html").string();
    // With its extension the name has 305 characters, above the usual limit of 255 for one path
    // component.
    const std::string tooLong = (dir_ / (std::string(300, 'n') + ".html")).string();
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{missing, "No such file or directory"}, {tooLong, "File name too long"}};
    for (const auto& c : cases) {
        FakeGlyphs glyphs = SampleGlyphs();
        try {
            SaveAsciiGraphic(c.path, DocumentMode::Characters, Picture(SamplePicture()), glyphs,
                             std::ref(opener_));
            ADD_FAILURE() << c.path;
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Datei " + c.path + " kann nicht erstellt werden. " + c.reason);
        }
        // The output file is created before any glyph work, so an unusable path costs neither font
        // access nor a picture copy.
        EXPECT_EQ(glyphs.begun, 0);
    }
    EXPECT_EQ(copies_, 0);
    EXPECT_TRUE(opener_.opened.empty());
}

// /dev/full can be opened but refuses writes with ENOSPC, so the message speaks of writing and not
// of creating. That the picture was never requested shows the prologue really reaches the device
// first, instead of waiting in a buffer until the end.
TEST_F(SaveCommandTest, FullDeviceFailsAtThePrologueAndSkipsTheOpener) {
    FakeGlyphs glyphs = SampleGlyphs();
    try {
        SaveAsciiGraphic("/dev/full", DocumentMode::Characters, Picture(SamplePicture()), glyphs,
                         std::ref(opener_));
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei /dev/full kann nicht geschrieben werden. No space left on device");
    }
    EXPECT_EQ(copies_, 0) << "nothing after the failing step runs";
    EXPECT_TRUE(opener_.opened.empty());
}

// A picture that cannot be copied (a metafile) or a font that cannot be had leave the prologue in
// the file and nothing else.
TEST_F(SaveCommandTest, FailuresAfterThePrologueLeaveExactlyThePrologue) {
    const fs::path file = dir_ / "partial.html";
    {
        FakeGlyphs glyphs = SampleGlyphs();
        // The return type has to be spelled out: a lambda that only throws would be deduced as
        // void and could not become a std::function returning Raster.
        const std::function<Raster()> metafile = []() -> Raster {
            throw ConversionError("TMetafile kann nicht zu TBitmap zugewiesen werden");
        };
        EXPECT_THROW(SaveAsciiGraphic(file.string(), DocumentMode::Characters, metafile, glyphs,
                                      std::ref(opener_)),
                     ConversionError);
        EXPECT_EQ(ReadFile(file), kPrologue);
    }
    {
        FakeGlyphs glyphs = SampleGlyphs();
        // Here the glyphs fail and the picture is never requested, which fixes the order:
        // prologue, glyph ramp, picture copy. The file still holds the first block's prologue, so
        // this save must replace it and not append.
        glyphs.throwAt = 'A';
        EXPECT_THROW(SaveAsciiGraphic(file.string(), DocumentMode::Monochrome,
                                      Picture(SamplePicture()), glyphs, std::ref(opener_)),
                     Error);
        EXPECT_EQ(ReadFile(file), kPrologue);
        EXPECT_EQ(copies_, 0);
    }
    EXPECT_TRUE(opener_.opened.empty());
}

// Keeps the file size limit for this process and lets writes beyond it fail with EFBIG instead of
// killing the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Lowers only the soft limit. The hard limit stays, so the destructor may raise the soft
        // one again without special rights.
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limit before the signal handler; in the reverse order a write in between could
    // still exceed the low limit and kill the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*previousHandler_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(SaveCommandTest, WriteFailureMidwayLeavesTheStartOfTheDocument) {
    // The casts wrap at 256, yet horizontal neighbours always differ in red, even from 255 to 0.
    // No two cells of a row share a tag, so the 160,000 cells take far more than the limit of
    // 100,000 bytes.
    Raster picture(400, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            picture.Set(x, y,
                        MakePixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7));
    FakeGlyphs glyphs = SampleGlyphs();
    // The reference text is made without the limit in force. It matches the save only as long as
    // SampleRamp is the ramp that SampleGlyphs leads to.
    const std::string full = WrittenDocument(picture, SampleRamp(), DocumentMode::Characters);
    const fs::path file = dir_ / "big.html";
    constexpr rlim_t kLimit = 100000;
    {
        // The inner scope ends the limit before the file is read back and checked.
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok());
        try {
            SaveAsciiGraphic(file.string(), DocumentMode::Characters, Picture(picture), glyphs,
                             std::ref(opener_));
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Datei " + file.string() + " kann nicht geschrieben werden. File too large");
        }
    }
    const std::string partial = ReadFile(file);
    // How much arrives before the failure depends on how the writer splits its output, so the size
    // is only bounded: at least the prologue, at most the limit. The bytes themselves must match
    // exactly.
    EXPECT_LE(partial.size(), kLimit);
    EXPECT_GE(partial.size(), kPrologue.size());
    EXPECT_EQ(partial, full.substr(0, partial.size())) << "the file holds a start of the document";
    EXPECT_TRUE(opener_.opened.empty());
}

}  // namespace
}  // namespace tessaro
