#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Error.h"
#include "engine/HtmlDocument.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using test::FakeGlyph;
using test::FakeGlyphs;

const std::string kPrologue =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
    "\"http://www.w3.org/TR/html4/strict.dtd\">\r\n<html>\r\n<body>\r\n<pre>\r\n<code>\r\n";
const std::string kEpilogue = "</code>\r\n</pre>\r\n</body>\r\n</html>\r\n";

std::string Document(const std::vector<std::string>& rows) {
    std::string doc = kPrologue;
    for (const std::string& row : rows) doc += row + "\r\n";
    return doc + kEpilogue;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document WriteHtmlDocument gives, read back through a temporary stream.
std::string WrittenDocument(const Raster& picture, const GlyphRamp& ramp, DocumentMode mode) {
    std::FILE* f = std::tmpfile();
    WriteHtmlDocument(f, picture, ramp, mode);
    std::rewind(f);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
}

// Glyphs measuring '.' at 10, '<' at 30 and '#' at 50 pixels; every other character has no ink,
// so '~' holds slots 0 to 9.
FakeGlyphs SampleGlyphs() {
    return FakeGlyphs({{'.', {10}}, {'<', {30}}, {'#', {50}}}, FakeGlyph{});
}

// Row 0: white (slot 0), black, black. Row 1: grey 116 (slot 35), pure red (slot 32), grey 208
// (slot 12).
Raster SamplePicture() {
    Raster p(3, 2);
    p.Set(1, 0, kBlack);
    p.Set(2, 0, kBlack);
    p.Set(0, 1, MakePixel(116, 116, 116));
    p.Set(1, 1, MakePixel(255, 0, 0));
    p.Set(2, 1, MakePixel(208, 208, 208));
    return p;
}

const std::string kSampleBare = Document({"~##", "&lt;&lt;."});
const std::string kSampleTagged =
    Document({"<font color=\"#FFFFFF\">~</font><font color=\"#000000\">##</font>",
              "<font color=\"#747474\">&lt;</font><font color=\"#FF0000\">&lt;</font>"
              "<font color=\"#D0D0D0\">.</font>"});

GlyphRamp SampleRamp() {
    FakeGlyphs glyphs = SampleGlyphs();
    return BuildGlyphRamp(DocumentMode::Characters, glyphs, 0);
}

TEST(WriteHtmlDocument, ExactBytesInBothKindsOfMode) {
    EXPECT_EQ(WrittenDocument(SamplePicture(), SampleRamp(), DocumentMode::Monochrome),
              kSampleBare);
    EXPECT_EQ(WrittenDocument(SamplePicture(), SampleRamp(), DocumentMode::Characters),
              kSampleTagged);
}

TEST(WriteHtmlDocument, NoRowsGivesTheNineFixedLines) {
    for (const Raster& picture : {Raster(0, 0), Raster(80, 0)}) {
        EXPECT_EQ(WrittenDocument(picture, SampleRamp(), DocumentMode::Characters),
                  kPrologue + kEpilogue);
    }
}

TEST(WriteHtmlDocument, RowsWithoutColumnsGiveEmptyLines) {
    EXPECT_EQ(WrittenDocument(Raster(0, 2), SampleRamp(), DocumentMode::Characters),
              Document({"", ""}));
}

// A noisy picture large enough to pass the writer's buffer several times over: every byte is
// printable ASCII or part of a CR LF, and there is one line per row plus nine.
TEST(WriteHtmlDocument, LargeDocumentIsPrintableAsciiWithCrLfLines) {
    Raster picture(700, 120);
    std::uint32_t state = 1;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            state = state * 1664525u + 1013904223u;
            picture.Set(x, y, (state >> 8) & 0xFFFFFFu);
        }
    }
    const GlyphRamp ramp =
        test::DistinctRamp({{0, ' '}, {9, '"'}, {20, '&'}, {40, '<'}, {50, '>'}});
    const std::string doc = WrittenDocument(picture, ramp, DocumentMode::Characters);
    ASSERT_GT(doc.size(), 3u * 256 * 1024);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(doc[i]);
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < doc.size() && doc[i + 1] == '\n') << "bare CR at " << i;
            ++lines;
            ++i;
            continue;
        }
        ASSERT_TRUE(c >= 32 && c <= 126) << "byte " << int(c) << " at " << i;
    }
    EXPECT_EQ(lines, 9u + 120u);
    EXPECT_EQ(doc.substr(0, kPrologue.size()), kPrologue);
    EXPECT_EQ(doc.substr(doc.size() - kEpilogue.size()), kEpilogue);
}

TEST(WriteHtmlDocument, FullDeviceRaisesIoErrorWithTheSystemsReason) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    try {
        WriteHtmlDocument(full, SamplePicture(), SampleRamp(), DocumentMode::Characters);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
            << e.what();
    }
    std::fclose(full);
}

struct ExtensionCase {
    const char* path;
    const char* expected;
};

TEST(ForceHtmlExtension, ReplacesOrAppendsTheExtension) {
    const ExtensionCase cases[] = {
        {"picture.txt", "picture.html"},
        {"picture", "picture.html"},
        {"picture.html", "picture.html"},
        {"a.b/picture", "a.b/picture.html"},
        {"/home/u/a.b/picture.tar.gz", "/home/u/a.b/picture.tar.html"},
        {"picture.", "picture.html"},
        {"dir/.hidden", "dir/.html"},
        {"C:\\x\\y.txt", "C:\\x\\y.html"},  // backslash is no separator here
        {"", ".html"},
    };
    for (const auto& c : cases) EXPECT_EQ(ForceHtmlExtension(c.path), c.expected) << c.path;
}

// Keeps what the file held at the moment it was handed on: it must be complete and closed by then.
class RecordingOpener : public DocumentOpener {
  public:
    void Open(const std::string& pathOrUrl) override {
        opened.push_back(pathOrUrl);
        contents.push_back(ReadFile(pathOrUrl));
    }
    std::vector<std::string> opened;
    std::vector<std::string> contents;
};

class SaveAsciiGraphicTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessaro-engine-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::function<Raster()> Picture(const Raster& picture) {
        return [this, picture] {
            ++copies_;
            return picture;
        };
    }

    fs::path dir_;
    int copies_ = 0;
    RecordingOpener opener_;
};

TEST_F(SaveAsciiGraphicTest, WritesEachModeAndOpensTheFile) {
    FakeGlyphs glyphs = SampleGlyphs();
    const GlyphRamp letters = BuildGlyphRamp(DocumentMode::Letters, glyphs, 77);
    const auto cell = [&](int slot) {
        return std::string(1, letters[static_cast<std::size_t>(slot)]);
    };
    const std::string lettersDoc =
        Document({"<font color=\"#FFFFFF\">" + cell(0) + "</font><font color=\"#000000\">" +
                      cell(63) + cell(63) + "</font>",
                  "<font color=\"#747474\">" + cell(35) + "</font><font color=\"#FF0000\">" +
                      cell(32) + "</font><font color=\"#D0D0D0\">" + cell(12) + "</font>"});
    const struct {
        DocumentMode mode;
        const std::string& expected;
    } cases[] = {{DocumentMode::Monochrome, kSampleBare},
                 {DocumentMode::Letters, lettersDoc},
                 {DocumentMode::Characters, kSampleTagged}};

    for (const auto& c : cases) {
        const fs::path file = dir_ / ("mode" + std::to_string(static_cast<int>(c.mode)) + ".html");
        opener_.opened.clear();
        opener_.contents.clear();
        SaveAsciiGraphic(file.string(), c.mode, Picture(SamplePicture()), glyphs, opener_, 77);
        EXPECT_EQ(ReadFile(file), c.expected) << "mode " << static_cast<int>(c.mode);
        EXPECT_EQ(opener_.opened, std::vector<std::string>{file.string()})
            << "mode " << static_cast<int>(c.mode);
        EXPECT_EQ(opener_.contents, std::vector<std::string>{c.expected})
            << "mode " << static_cast<int>(c.mode);
    }
    EXPECT_EQ(copies_, 3);
}

// Without a fixed seed every save draws new letters; inside one save a slot keeps its letter.
TEST_F(SaveAsciiGraphicTest, LettersChangeFromSaveToSaveButNotWithinOne) {
    Raster picture(64, 2);
    for (int slot = 0; slot < 64; ++slot) {
        picture.Set(slot, 0, test::GreyForSlot(slot));
        picture.Set(slot, 1, slot == 32 ? MakePixel(0, 0, 255) : test::GreyForSlot(slot));
    }
    FakeGlyphs glyphs = SampleGlyphs();
    const auto rowLetters = [](const std::string& doc, int row) {
        std::string letters;
        std::istringstream lines(doc.substr(kPrologue.size()));
        std::string line;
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
        SaveAsciiGraphic(file.string(), DocumentMode::Letters, Picture(picture), glyphs, opener_);
        const std::string doc = ReadFile(file);
        firstRows.push_back(rowLetters(doc, 0));
        ASSERT_EQ(firstRows.back().size(), 64u);
        EXPECT_EQ(rowLetters(doc, 1), firstRows.back()) << "same slot, same letter";
    }
    EXPECT_NE(firstRows[0], firstRows[1]);
}

TEST_F(SaveAsciiGraphicTest, ReplacesAnExistingFileAndOpensItsAbsolutePath) {
    const fs::path file = dir_ / "out.html";
    std::ofstream(file) << std::string(10000, 'x');
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    FakeGlyphs glyphs = SampleGlyphs();
    SaveAsciiGraphic("./out.html", DocumentMode::Monochrome, Picture(SamplePicture()), glyphs,
                     opener_);
    fs::current_path(previous);
    EXPECT_EQ(ReadFile(file), kSampleBare);
    EXPECT_EQ(opener_.opened, std::vector<std::string>{file.string()});
}

TEST_F(SaveAsciiGraphicTest, FailingToCreateTheFileStopsBeforeAnything) {
    const std::string missing = (dir_ / "no such folder" / "a.html").string();
    const std::string tooLong = (dir_ / (std::string(300, 'n') + ".html")).string();
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{missing, "No such file or directory"}, {tooLong, "File name too long"}};
    for (const auto& c : cases) {
        FakeGlyphs glyphs = SampleGlyphs();
        try {
            SaveAsciiGraphic(c.path, DocumentMode::Characters, Picture(SamplePicture()), glyphs,
                             opener_);
            ADD_FAILURE() << c.path;
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Datei " + c.path + " kann nicht erstellt werden. " + c.reason);
        }
        EXPECT_EQ(glyphs.begun, 0);
    }
    EXPECT_EQ(copies_, 0);
    EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(SaveAsciiGraphicTest, FullDeviceFailsAtThePrologueAndSkipsTheOpener) {
    FakeGlyphs glyphs = SampleGlyphs();
    try {
        SaveAsciiGraphic("/dev/full", DocumentMode::Characters, Picture(SamplePicture()), glyphs,
                         opener_);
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
TEST_F(SaveAsciiGraphicTest, FailuresAfterThePrologueLeaveExactlyThePrologue) {
    const fs::path file = dir_ / "partial.html";
    {
        FakeGlyphs glyphs = SampleGlyphs();
        const std::function<Raster()> metafile = []() -> Raster {
            throw ConversionError("TMetafile kann nicht zu TBitmap zugewiesen werden");
        };
        EXPECT_THROW(
            SaveAsciiGraphic(file.string(), DocumentMode::Characters, metafile, glyphs, opener_),
            ConversionError);
        EXPECT_EQ(ReadFile(file), kPrologue);
    }
    {
        FakeGlyphs glyphs = SampleGlyphs();
        glyphs.throwAt = 'A';
        EXPECT_THROW(SaveAsciiGraphic(file.string(), DocumentMode::Monochrome,
                                      Picture(SamplePicture()), glyphs, opener_),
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
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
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

TEST_F(SaveAsciiGraphicTest, WriteFailureMidwayLeavesTheStartOfTheDocument) {
    Raster picture(400, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            picture.Set(x, y,
                        MakePixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7));
    FakeGlyphs glyphs = SampleGlyphs();
    const std::string full = WrittenDocument(picture, SampleRamp(), DocumentMode::Characters);
    const fs::path file = dir_ / "big.html";
    constexpr rlim_t kLimit = 100000;
    {
        FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.ok());
        try {
            SaveAsciiGraphic(file.string(), DocumentMode::Characters, Picture(picture), glyphs,
                             opener_);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Datei " + file.string() + " kann nicht geschrieben werden. File too large");
        }
    }
    const std::string partial = ReadFile(file);
    EXPECT_LE(partial.size(), kLimit);
    EXPECT_GE(partial.size(), kPrologue.size());
    EXPECT_EQ(partial, full.substr(0, partial.size())) << "the file holds a start of the document";
    EXPECT_TRUE(opener_.opened.empty());
}

}  // namespace
}  // namespace tessaro
