// The converter run in-process: its documents against the window's save, its streams, its
// batches and what a failure leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Fixtures.h"
#include "InProcess.h"
#include "base/Error.h"
#include "base/Format.h"
#include "cli/RunRequest.h"
#include "engine/Documents.h"
#include "engine/Ramps.h"
#include "intake/LoadAndScale.h"
#include "intake/ReadWholePicture.h"

namespace tessaro::cli {
namespace {

using namespace test;
using namespace std::string_literals;

// The BMP and PNG test pictures have this size. The expected row counts are worked out from it,
// and the checkerboard test relies on 40 columns making cells of exactly 4 pixels at width 10.
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

// Only the exact ending ".bmp" gives a BMP. Every other name gets PNG bytes, including "P.PNG", so
// a JPEG has to be made with WriteJpeg instead.
std::string MakePicture(const TempDir& dir, const std::string& name) {
    const std::string path = dir / name;
    if (name.ends_with(".bmp"))
        WriteBmp(path, kPictureWidth, kPictureHeight, PhotoLike);
    else
        WritePng(path, kPictureWidth, kPictureHeight, PhotoLike);
    return path;
}

// Large enough that the converter skips whole runs of JPEG rows (16-row blocks with 2x2 chroma)
// which the window decodes: the documents must still agree.
constexpr int kJpegWidth = 200;
constexpr int kJpegHeight = 150;

// Stretches the 40 x 30 scene over 200 x 150, the same shape, so each scene pixel covers 5 x 5.
// The last pixel stays in range: 199 * 40 / 200 is 39 and 149 * 30 / 150 is 29.
Rgba JpegScene(int x, int y) {
    return PhotoLike(x * kPictureWidth / kJpegWidth, y * kPictureHeight / kJpegHeight);
}

// A PNG cut off in the middle of its pixel data.
std::string MakeDamagedPng(const TempDir& dir, const std::string& name) {
    // Writes a good picture first and then replaces it under the same name with the first half of
    // its bytes.
    const std::string path = MakePicture(dir, name);
    const std::string bytes = ReadFile(path);
    WriteFile(path, bytes.substr(0, bytes.size() / 2));
    return path;
}

// What the desktop program's save writes for the picture after loading it at this width.
std::string WindowDocument(const std::string& picture, int width, DocumentMode mode,
                           std::optional<std::uint64_t> letterSeed, const std::string& saveAs) {
    // Loads and scales through the window's own functions, then saves with the machine's fonts.
    // The save asks for the pixels through a callback that refers to state, so state must outlive
    // the call. Without a letter seed the letters are drawn afresh, and only documents of the
    // other modes can then be compared.
    PictureState state;
    LoadAndScalePicture(state, PictureSource::FromPath(picture), width);
    FontconfigGlyphSource glyphs;
    SaveAsciiGraphic(
        saveAs, mode, [&] { return CopyPictureToRaster(*state.displayed); }, glyphs,
        [](const std::string&) {}, letterSeed);
    return ReadFile(saveAs);
}

// Counts newlines, so text after the last one is not counted as a line.
std::size_t LineCount(const std::string& document) {
    return static_cast<std::size_t>(std::count(document.begin(), document.end(), '\n'));
}

// One comparison: the file name decides the format written, mode is the word given to -m, and
// width goes to both the converter and the window's loader.
struct SameAsWindowCase {
    const char* picture;
    const char* mode;
    int width;
};

class SameAsWindow : public testing::TestWithParam<SameAsWindowCase> {};

// Makes one picture, converts it with the command line and with WindowDocument, and compares the
// two files. Both get the same width, mode and letter seed, so any difference comes from the two
// ways of reading and scaling.
TEST_P(SameAsWindow, DocumentIsByteForByteTheSave) {
    const auto& c = GetParam();
    TempDir dir;
    const bool jpeg = std::string(c.picture).ends_with(".jpg");
    std::string picture = dir / c.picture;
    if (jpeg)
        WriteJpeg(picture, kJpegWidth, kJpegHeight, JpegScene);
    else
        picture = MakePicture(dir, c.picture);
    // Any word other than mono and acgt counts as the characters mode, so a case for a new mode
    // needs its own branch here.
    const DocumentMode mode = std::string(c.mode) == "mono"   ? DocumentMode::Monochrome
                              : std::string(c.mode) == "acgt" ? DocumentMode::Letters
                                                              : DocumentMode::Characters;
    const std::uint64_t letterSeed = 20240917;
    const RunResult run =
        RunInProcess({"-m", c.mode, "-w", std::to_string(c.width), "--seed",
                      std::to_string(letterSeed), "-o", dir / "cli.html", picture});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string window =
        WindowDocument(picture, c.width, mode, letterSeed, dir / "window.html");
    const std::string cli = ReadFile(dir / "cli.html");
    EXPECT_EQ(cli, window);
    // The height follows the width in whole numbers, rounded down: 30 * 13 / 40 is 9 and 30 * 97 /
    // 40 is 72. The document has nine lines besides its rows, so width 13 gives 18 lines and width
    // 0 gives 9.
    const int height =
        jpeg ? kJpegHeight * c.width / kJpegWidth : kPictureHeight * c.width / kPictureWidth;
    const auto rows = static_cast<std::size_t>(height);
    EXPECT_EQ(LineCount(cli), 9 + rows) << "the picture really was scaled to the width";
}

INSTANTIATE_TEST_SUITE_P(
    PicturesModesWidths, SameAsWindow,
    testing::Values(SameAsWindowCase{"p.png", "mono", 13},   // shrinking, odd sampling steps
                    SameAsWindowCase{"p.png", "ascii", 40},  // one to one, alpha over white
                    SameAsWindowCase{"p.png", "acgt", 27},   // letters fixed by the letter seed
                    SameAsWindowCase{"p.bmp", "ascii", 97},  // enlarging repeats pixels
                    // the narrowest with a row: at width 1 the picture comes to less than a
                    // row, which the window shows as none and the converter as one line
                    // (FarWiderThanTallStillGivesOneLine)
                    SameAsWindowCase{"p.bmp", "mono", 2},
                    SameAsWindowCase{"P.PNG", "ascii", 0},   // no rows; kind by any case
                    SameAsWindowCase{"p.jpg", "ascii", 13},  // most rows skipped undecoded
                    SameAsWindowCase{"p.jpg", "mono", 120}));

TEST(Convert, StandardOutputAndStandardInputGiveTheFileDocument) {
    TempDir dir;
    const std::string picture = MakePicture(dir, "p.png");
    const std::vector<std::string> common = {"-m", "ascii", "-w", "33"};
    // Puts the shared mode and width before the arguments of each run, so the runs differ only in
    // where the picture comes from and where the document goes.
    auto args = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = common;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    ASSERT_EQ(RunInProcess(args({"-o", dir / "file.html", picture})).status, 0);
    const std::string file = ReadFile(dir / "file.html");

    const RunResult toStdout = RunInProcess(args({"-o", "-", picture}));
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, file);

    const RunResult fromStdin =
        RunInProcess(args({"--type", "png", "-"}), {.in = ReadFile(picture)});
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, file) << "standard input goes to standard output by default";

    // The same PNG bytes under the wrong type. The kind must be checked before any output, since
    // what has gone to standard output cannot be taken back.
    const RunResult wrongType =
        RunInProcess(args({"--type", "bmp", "-"}), {.in = ReadFile(picture)});
    EXPECT_EQ(wrongType.status, 2);
    EXPECT_EQ(wrongType.out, "") << "a picture that cannot be read writes nothing at all";
    EXPECT_TRUE(wrongType.err.starts_with("tessaro-convert: -: ")) << wrongType.err;
}

// A checkerboard of single black and white pixels: every centre lands on one of them, every
// cell's area holds both and gives off half of white's light, grey BCBCBC.
TEST(Convert, AreaSamplingAveragesEachCell) {
    TempDir dir;
    const std::string picture = dir / "board.png";
    WritePng(picture, kPictureWidth, kPictureHeight, [](int x, int y) {
        const std::uint8_t v = (x + y) % 2 ? 0 : 255;
        return Rgba{v, v, v, 255};
    });
    // Width 10 makes every cell 4 pixels wide, so each pixel row in a cell has two black and two
    // white pixels and the average is half, however tall the cell is. The option under test and
    // the picture come last.
    const auto document = [&](std::vector<std::string> extra, const Connections& with = {}) {
        std::vector<std::string> args = {"-m", "ascii", "-w", "10", "-o", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult run = RunInProcess(args, with);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    const std::string centre = document({picture});
    // Naming the centre explicitly must change nothing, since it is the default.
    EXPECT_EQ(document({"--sample", "centre", picture}), centre);
    EXPECT_EQ(centre.find("BCBCBC"), std::string::npos);

    // The mean is taken of light, not of stored values: half of white's light is BC, while
    // averaging 0 and 255 would give about 80. This run joins the option and its value with "=";
    // the one from standard input below gives them separately.
    const std::string area = document({"--sample=area", picture});
    EXPECT_NE(area.find("<font color=\"#BCBCBC\">"), std::string::npos) << area;
    // The search covers the whole document, so its heading must not contain these two colours in
    // this spelling either.
    EXPECT_EQ(area.find("000000"), std::string::npos);
    EXPECT_EQ(area.find("FFFFFF"), std::string::npos);
    EXPECT_EQ(LineCount(area), LineCount(centre)) << "the same cells";
    EXPECT_EQ(document({"--sample", "area", "--type", "png", "-"}, {.in = ReadFile(picture)}),
              area);
}

// A picture far wider than tall comes to less than a pixel row at a narrow width: its document
// still has the one line the manual promises, through every reading (centre, area, symbols).
TEST(Convert, FarWiderThanTallStillGivesOneLine) {
    TempDir dir;
    const std::string picture = dir / "strip.png";
    WritePng(picture, 300, 2, [](int x, int) {
        return Rgba{static_cast<std::uint8_t>(x), 0, 0, 255};
    });
    // With square cells the strip has 2 * width / 300 rows: 0 at width 1, which must be raised to
    // one line, and exactly 1 at width 150, which needs no raising.
    const struct {
        std::vector<std::string> args;
        int columns;
    } cases[] = {
        {{"-w", "1", "--cell-aspect", "1"}, 1},
        {{"-w", "3", "--cell-aspect", "0.5", "--sample", "area"}, 3},
        {{"-w", "2", "--cell-aspect", "1", "--symbols", "block"}, 2},
        {{"-w", "150", "--cell-aspect", "1"}, 150},  // a whole row already
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-f", "text", "-o", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(picture);
        const RunResult run = RunInProcess(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(LineCount(run.out), 1u) << c.args[1];
        // Counts characters, not bytes. In UTF-8 the bytes after the first of a character have the
        // form 10xxxxxx and are left out, so a block symbol of three bytes counts once. The
        // newline is no column.
        const auto characters = std::count_if(run.out.begin(), run.out.end(), [](char b) {
            return (static_cast<unsigned char>(b) & 0xC0) != 0x80 && b != '\n';
        });
        EXPECT_EQ(characters, c.columns) << c.args[1];
    }
}

// Only the last extension is replaced. The kind also follows from that one, so ".JPG" inside the
// name has no effect on either.
TEST(Convert, DefaultOutputIsBesideThePicture) {
    TempDir dir;
    MakePicture(dir, "photo.JPG.bmp");
    const RunResult run = RunInProcess({"-m", "mono", dir / "photo.JPG.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"photo.JPG.bmp", "photo.JPG.html"}));
}

TEST(Convert, BatchWithSomeBadPicturesConvertsTheGoodOnesAndExitsWithOne) {
    TempDir dir;
    const std::string good1 = MakePicture(dir, "good1.png");
    const std::string good2 = MakePicture(dir, "good2.bmp");
    const std::string damaged = MakeDamagedPng(dir, "damaged.png");
    WriteFile(dir / "layers.xcf", "gimp xcf v011");
    // The failures are of three kinds: damaged contents, a name that does not exist and a type
    // that is not read. Good pictures stand first and last, so the batch must get past all three.
    const RunResult run = RunInProcess(
        {"-j", "3", "-m", "ascii", good1, damaged, dir / "missing.png", dir / "layers.xcf", good2});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir / "good1.html"));
    EXPECT_TRUE(std::filesystem::exists(dir / "good2.html"));
    // With three workers the errors can come in any order, so each is searched for on its own. The
    // count of three lines below then rules out any further message.
    EXPECT_NE(run.err.find(damaged + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir / "layers.xcf" +
                           ": unsupported picture type .xcf (supported: png, jpg, jpeg, bmp, tif, "
                           "tiff, ico, emf, wmf, gif, webp)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(dir / "missing.png" + ": cannot be opened: No such file or directory\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(LineCount(run.err), 3u) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress line off a terminal";
    EXPECT_EQ(FilesIn(dir.path()),
              (std::vector<std::string>{"damaged.png", "good1.html", "good1.png", "good2.bmp",
                                        "good2.html", "layers.xcf"}))
        << "no output and no temporary file for a failed picture";
}

// A valid picture the system's libjpeg cannot decode is named as such, not as damage.
TEST(Convert, ATwelveBitJpegIsSaidToBeUnsupported) {
    TempDir dir;
    // The length 27 is needed because the fifth byte is zero, and a string made from the bare
    // literal would end there. No pixel data follows the scan header, so the refusal has to come
    // from the frame header.
    const std::string path = dir / "deep.jpg";
    // Start of picture, a frame of 12-bit samples (SOF1), its scan header, end of picture.
    WriteFile(path, std::string("\xFF\xD8\xFF\xC1\x00\x0B\x0C\x00\x10\x00\x10\x01\x01\x11\x00"
                                "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\xFF\xD9",
                                27));
    const RunResult run = RunInProcess({path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tessaro-convert: " + path + ": 12-bit JPEG pictures are not supported\n");
}

// One failed picture and two failed pictures give the same status: 2 stands for nothing converted,
// not for a number of failures.
TEST(Convert, NothingConvertedExitsWithTwo) {
    TempDir dir;
    const std::string damaged = MakeDamagedPng(dir, "damaged.png");
    const RunResult one = RunInProcess({damaged});
    EXPECT_EQ(one.status, 2);
    const RunResult two = RunInProcess({damaged, dir / "missing.bmp"});
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"damaged.png"});
}

// The window shows an icon unscaled; the converter scales it to -w like any picture, from a file
// or from standard input. A metafile it cannot render, and says so in English.
TEST(Convert, IconsAreScaledAndMetafilesRefused) {
    TempDir dir;
    const std::string icon = dir / "logo.ico";
    WriteFile(icon, ReadFile(TESSARO_TEST_DATA "/pillow_png.ico"));
    // The icon is read with the program's own reader and written out again as an opaque PNG of the
    // same pixels. Converting that PNG gives the expected document, so only the handling of icons
    // can make a difference.
    const Raster pixels = ReadPicture(PictureSource::FromPath(icon)).pixels;
    const std::string png = dir / "logo.png";
    WritePng(png, pixels.Width(), pixels.Height(), [&](int x, int y) {
        const Pixel p = pixels.At(x, y);
        return Rgba{RedOf(p), GreenOf(p), BlueOf(p), 255};
    });
    const RunResult fromPng = RunInProcess({"-m", "mono", "-w", "24", "-o", "-", png});
    ASSERT_EQ(fromPng.status, 0) << fromPng.err;
    ASSERT_GT(pixels.Width(), 0);
    // An icon already 24 pixels wide would pass even if icons were never scaled.
    ASSERT_NE(pixels.Width(), 24) << "the icon must need scaling";

    const RunResult fromFile = RunInProcess({"-m", "mono", "-w", "24", "-o", "-", icon});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromPng.out);
    const RunResult fromStdin =
        RunInProcess({"-m", "mono", "-w", "24", "--type", "ico", "-"}, {.in = ReadFile(icon)});
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, fromPng.out);

    struct Metafile {
        const char* name;
        const char* seed;
        const char* kind;  // as the message names it
    };
    // One name is in capitals, while the message must give the kind in small letters.
    for (const Metafile m : {Metafile{"plan.wmf", "one_inch.wmf", "wmf"},
                             Metafile{"PLAN.EMF", "one_inch.emf", "emf"}}) {
        const std::string metafile = dir / m.name;
        WriteFile(metafile, ReadFile(std::string(TESSARO_TEST_DATA "/../../fuzz/seeds/") + m.seed));
        const RunResult run = RunInProcess({metafile});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tessaro-convert: " + metafile + ": vector metafiles (." + m.kind +
                               ") cannot be rendered\n");
    }
}

// The document of p.png is p.html by default, and it already exists. It must not be opened for
// writing or emptied until the new document is complete, and the failed run must not leave a
// temporary file beside it.
TEST(Convert, FailedConversionKeepsThePreviousDocument) {
    TempDir dir;
    const std::string damaged = MakeDamagedPng(dir, "p.png");
    WriteFile(dir / "p.html", "the document of an earlier run");
    EXPECT_EQ(RunInProcess({damaged}).status, 2);
    EXPECT_EQ(ReadFile(dir / "p.html"), "the document of an earlier run");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"p.html", "p.png"}));
}

TEST(Convert, WriteFailureIsAnErrorNotASuccess) {
    TempDir dir;
    const std::string picture = MakePicture(dir, "p.png");
    // /dev/full can be opened, but every write to it fails as on a full disk. Output to a stream
    // is buffered, so the error may show up only when the stream is flushed, and the converter has
    // to check for it there too.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    const RunResult toFullStdout = RunInProcess({"-o", "-", picture}, {.out = full});
    // The stream belongs to the test, so the converter must flush it but not close it; a second
    // close would be undefined behaviour.
    std::fclose(full);
    EXPECT_EQ(toFullStdout.status, 2);
    EXPECT_NE(toFullStdout.err.find("No space left on device"), std::string::npos)
        << toFullStdout.err;

    const RunResult toFullFile = RunInProcess({"-o", "/dev/full", picture});
    EXPECT_EQ(toFullFile.status, 2);
    EXPECT_EQ(toFullFile.err,
              "tessaro-convert: " + picture + ": cannot write /dev/full: No space left on device\n")
        << "the message names the file that could not be written";
}

// --help and --version that cannot be written fail like any other output.
TEST(Convert, HelpAndVersionThatCannotBeWrittenFail) {
    for (const char* option : {"--help", "--version"}) {
        // Each option gets a newly opened stream, because a stream keeps its error mark after a
        // failed write. The one line of --version fits in the buffer, so its failure is found only
        // by flushing and checking. The status here is 1, not the 2 of a run that converted
        // nothing.
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        const RunResult run = RunInProcess({option}, {.out = full});
        std::fclose(full);
        EXPECT_EQ(run.status, 1) << option;
        EXPECT_EQ(run.err, "tessaro-convert: write error: No space left on device\n") << option;
    }
}

// A device or a link is written through, never replaced by renaming a new file onto its name.
TEST(Convert, OutputThroughDevicesAndLinks) {
    TempDir dir;
    const std::string picture = MakePicture(dir, "p.png");
    ASSERT_EQ(RunInProcess({"-o", "/dev/null", picture}).status, 0);
    // A run with enough rights could rename a file onto /dev/null, so the test checks that it is
    // still a character device.
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    std::filesystem::create_directory(dir / "real");
    WriteFile(dir / "real/doc.html", "old");
    std::filesystem::create_symlink(dir / "real/doc.html", dir / "link.html");
    ASSERT_EQ(RunInProcess({"-m", "mono", "-o", dir / "link.html", picture}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.html"));
    EXPECT_TRUE(ReadFile(dir / "real/doc.html").starts_with("<!DOCTYPE HTML"));
    // The directory the link points into must be left without a temporary file as well.
    EXPECT_EQ(FilesIn(dir / "real"), std::vector<std::string>{"doc.html"});

    // A link to a file not there yet behaves as one to an existing file: the document goes
    // where it points and the link stays.
    std::filesystem::create_symlink("real/new.html", dir / "dangling.html");
    // The link's target is relative, so it is resolved from the directory the link is in, not from
    // the working directory of the test.
    ASSERT_EQ(RunInProcess({"-m", "mono", "-o", dir / "dangling.html", picture}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.html"));
    EXPECT_TRUE(ReadFile(dir / "real/new.html").starts_with("<!DOCTYPE HTML"));
    EXPECT_EQ(FilesIn(dir / "real"), (std::vector<std::string>{"doc.html", "new.html"}));
}

// A document name that is a picture of the run under another spelling (the same name, a
// symbolic or hard link, the file standard input reads) must never replace that picture.
TEST(Convert, DocumentNeverReplacesAPicture) {
    TempDir dir;
    const std::string picture = MakePicture(dir, "pic.png");
    const std::string bytes = ReadFile(picture);
    std::filesystem::create_symlink(picture, dir / "link.html");
    std::filesystem::create_hard_link(picture, dir / "hard.html");
    // The picture's own name, a symbolic link and a hard link all lead to the same file. A hard
    // link has a path of its own that resolves to nothing else, so comparing names is not enough:
    // the files themselves have to be compared.
    for (const std::string& document : {picture, dir / "link.html", dir / "hard.html"}) {
        const RunResult run = RunInProcess({"-m", "mono", "-o", document, picture});
        EXPECT_EQ(run.status, 2) << document;
        EXPECT_EQ(run.err, "tessaro-convert: " + picture + ": " + document +
                               " is the picture itself; not overwritten\n");
        EXPECT_EQ(ReadFile(picture), bytes) << document;
    }

    // The picture is given as an open file, not as bytes, because only a real file can be
    // recognised as the one that -o names.
    std::FILE* in = std::fopen(picture.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    const RunResult piped = RunInProcess({"--type", "png", "-o", picture, "-"}, {.inStream = in});
    std::fclose(in);
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "tessaro-convert: -: " + picture +
                             " is the picture on standard input; not overwritten\n");
    EXPECT_EQ(ReadFile(picture), bytes);

    // In a batch the refused picture fails and the others go on.
    const std::string other = MakePicture(dir, "other.png");
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_symlink(other, dir / "out/pic.html");
    // Here out/pic.html leads to other.png, which is not the picture being converted but a later
    // one of the same run. A document therefore has to be compared with every picture of the batch
    // before it is written, not just with its own.
    const RunResult batch = RunInProcess({"-m", "mono", "-o", dir / "out", picture, other});
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, "tessaro-convert: " + picture + ": " + (dir / "out/pic.html") +
                             " is the picture " + other + "; not overwritten\n");
    EXPECT_EQ(ReadFile(other), bytes);
    EXPECT_TRUE(ReadFile(dir / "out/other.html").starts_with("<!DOCTYPE HTML"));
}

TEST(Convert, NameWithoutExtensionIsToldSo) {
    TempDir dir;
    const std::string picture = MakePicture(dir, "p.png");
    // The file still holds a good PNG, so the refusal rests on the name alone: the kind is not
    // guessed from the contents.
    std::filesystem::rename(picture, dir / "README");
    const RunResult run = RunInProcess({dir / "README"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tessaro-convert: " + (dir / "README") +
                           ": the name has no extension, so the kind of picture is unknown (png, "
                           "jpg, jpeg, bmp, tif, tiff, ico, emf, wmf, gif or webp)\n");
}

// A hostile file name must not reach the terminal as control sequences, neither in an error
// line nor on the progress line.
TEST(Convert, ControlCharactersInNamesAreShownEscaped) {
    TempDir dir;
    // The name holds a sequence that sets a terminal's title, one that clears the screen, and a
    // newline that would split the error line in two.
    const std::string evil = "evil\x1b]0;owned\x07\x1b[2J\n.png";
    const std::string bad = MakeDamagedPng(dir, evil);
    const std::string good = MakePicture(dir, "good.png");
    // The error stream is treated as a terminal to turn the progress line on, so both ways a name
    // can be shown are tested in one run.
    const RunResult run = RunInProcess({"-m", "mono", "-j", "1", bad, good, "-o", dir / "out/"},
                                       {.errIsTerminal = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    // Unprintable bytes become a backslash and their code, the newline becomes \n, and printable
    // ones such as "]0;" stay as they are.
    EXPECT_NE(run.err.find("evil\\x1b]0;owned\\x07\\x1b[2J\\n.png: "), std::string::npos)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one error line, no more";
}

TEST(Convert, StandardInputOfTheWrongKindOrTooLargeIsRefused) {
    TempDir dir;
    WritePng(dir / "big.png", 100, 100, [](int x, int y) {  // noise: PNG cannot squeeze it
        // The multiplication is unsigned, so it wraps around instead of overflowing, and the cast
        // keeps eight bits from the middle of the result.
        const auto h = static_cast<std::uint8_t>((x * 2654435761u + y * 40503u) >> 13);
        return Rgba{h, static_cast<std::uint8_t>(h * 7), static_cast<std::uint8_t>(h ^ 0x5a), 255};
    });
    const std::string png = ReadFile(dir / "big.png");
    // The limit of 2K used below is 2048 bytes, so the picture has to be larger for that case to
    // test anything.
    ASSERT_GT(png.size(), 2048u);
    struct Case {
        std::vector<std::string> args;
        std::string in;
        std::string err;
    };
    // The suffix s keeps the zero bytes inside the GIF literals, which makes them 10 bytes long;
    // the message shows the first eight. The bare "GIF89a" with --type gif passes the check of the
    // first bytes and fails later in the reader, so it is called damaged, not of the wrong kind.
    const std::vector<Case> cases = {
        {{"--type", "png", "-"},
         "GIF89a\x01\x00\x01\x00"s,
         "-: standard input does not hold a PNG picture (it begins with 47 49 46 38 39 61 01 "
         "00)\n"},
        {{"--type", "PNG", "-"},  // any letter case: checked from the first bytes all the same
         "GIF89a\x01\x00\x01\x00"s,
         "-: standard input does not hold a PNG picture (it begins with 47 49 46 38 39 61 01 "
         "00)\n"},
        {{"--type", "jpg", "-"},
         png,
         "-: standard input does not hold a JPG picture (it begins with 89 50 4e 47 0d 0a 1a "
         "0a)\n"},
        {{"--type", "png", "-"}, "", "-: standard input is empty\n"},
        {{"--type", "xcf", "-"},
         "gimp xcf v011",
         "-: unsupported picture type .xcf (supported: png, jpg, jpeg, bmp, tif, tiff, ico, emf, "
         "wmf, gif, webp)\n"},
        {{"--type", "gif", "-"}, "GIF89a", "-: damaged GIF picture (or not one at all)\n"},
        {{"--stdin-limit", "2K", "--type", "png", "-"},
         png,
         "-: standard input holds more than 2.0 KiB (raise the limit with --stdin-limit)\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunInProcess(c.args, {.in = c.in});
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.err, "tessaro-convert: " + c.err);
        EXPECT_EQ(run.out, "");
    }
    // The same picture under a higher limit is converted, so the refusal above was due to its size
    // alone.
    const RunResult raised =
        RunInProcess({"--stdin-limit", "1M", "-m", "mono", "--type", "png", "-"}, {.in = png});
    EXPECT_EQ(raised.status, 0) << raised.err;
}

TEST(Convert, PicturesThatWouldShareADocumentAreNotBothWritten) {
    TempDir dir;
    const std::string png = MakePicture(dir, "a.png");
    const std::string bmp = MakePicture(dir, "a.bmp");
    // Both names lead to a.html by default. The first picture on the command line keeps the
    // document and the later one is refused, which counts as a failure and gives status 1.
    const RunResult run = RunInProcess({"-m", "mono", png, bmp});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tessaro-convert: " + bmp + ": " + (dir / "a.html") +
                           " is also the document of " + png + "; not converted\n");
    // Width 80 is what the converter uses here when -w is not given. The monochrome mode draws no
    // letters, so no seed is needed to compare the two.
    EXPECT_EQ(ReadFile(dir / "a.html"), WindowDocument(png, 80, DocumentMode::Monochrome,
                                                       std::nullopt, dir / "expected.html"));
}

TEST(Convert, FolderOutputAndJobCountGiveTheSameDocuments) {
    TempDir dir;
    std::vector<std::string> pictures;
    for (const char* name : {"a.png", "b.bmp", "c.png", "d.bmp", "e.png"})
        pictures.push_back(MakePicture(dir, name));
    std::filesystem::create_directory(dir / "one");
    std::filesystem::create_directory(dir / "many");
    // The ascii mode has nothing random in it, so the number of jobs and the folder are all that
    // differs between the two runs.
    auto run = [&](const std::string& jobs, const std::string& folder) {
        std::vector<std::string> args = {"-m", "ascii", "-w", "21", "-j", jobs, "-o", folder};
        args.insert(args.end(), pictures.begin(), pictures.end());
        return RunInProcess(args);
    };
    ASSERT_EQ(run("1", dir / "one").status, 0);
    ASSERT_EQ(run("4", dir / "many").status, 0);
    const std::vector<std::string> names = {"a.html", "b.html", "c.html", "d.html", "e.html"};
    EXPECT_EQ(FilesIn(dir / "one"), names);
    EXPECT_EQ(FilesIn(dir / "many"), names);
    for (const auto& name : names)
        EXPECT_EQ(ReadFile(dir / "one/" + name), ReadFile(dir / "many/" + name)) << name;
}

TEST(Convert, LettersAreFreshPerDocumentUnlessSeeded) {
    TempDir dir;
    const std::string a = MakePicture(dir, "a.png");
    const std::string b = MakePicture(dir, "b.png");  // the same pixels as a.png
    ASSERT_EQ(RunInProcess({"-m", "acgt", a, b}).status, 0);
    EXPECT_NE(ReadFile(dir / "a.html"), ReadFile(dir / "b.html"))
        << "every document draws its own letters, as every save does";
    // The seed must start anew for each document. If it were used once for the whole run, b.html
    // would go on where a.html stopped and the two would differ.
    ASSERT_EQ(RunInProcess({"-m", "acgt", "--seed", "5", a, b}).status, 0);
    EXPECT_EQ(ReadFile(dir / "a.html"), ReadFile(dir / "b.html"));
}

TEST(Convert, ProgressOnlyForBatchesOnATerminalWithoutQuiet) {
    TempDir dir;
    const std::string a = MakePicture(dir, "a.png");
    const std::string b = MakePicture(dir, "b.png");
    struct Case {
        std::vector<std::string> args;
        bool terminal;
        bool progress;
    };
    const std::vector<Case> cases = {
        {{a, b}, true, true},
        {{"-q", a, b}, true, false},
        {{a, b}, false, false},
        {{a}, true, false},  // one picture: nothing to count
    };
    for (const auto& c : cases) {
        // One job handles the pictures in turn, so the count ends at "[2/2] " in a predictable
        // way.
        std::vector<std::string> args = {"-m", "mono", "-j", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = RunInProcess(args, {.errIsTerminal = c.terminal});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err.find("[2/2] ") != std::string::npos, c.progress) << run.err;
        EXPECT_EQ(run.err.find('\n'), std::string::npos) << "progress never leaves a line behind";
        if (c.progress) {
            // The text after the second-to-last "\r" is blanks only: the line was wiped.
            EXPECT_TRUE(run.err.ends_with('\r')) << "the last line is cleared";
            // In "\rab\r  \r", seven characters long, the search backwards from 5 finds the "\r"
            // at 3. From 4 on there are two blanks, so the first other character is the last one,
            // at 6. Were there no earlier "\r", npos + 1 would wrap to 0 and the whole text would
            // be looked at.
            EXPECT_EQ(run.err.find_first_not_of(" ", run.err.rfind('\r', run.err.size() - 2) + 1),
                      run.err.size() - 1);
        }
    }
}

// A server without the Courier font: every picture of a measured mode fails with the font's
// error, nothing is written, and the letters mode, which needs no font, still works.
TEST(Convert, MissingFontFailsEachMeasuredPicture) {
    // Stands in for the font source and fails as soon as measuring begins, so Draw has nothing to
    // do.
    struct NoCourier : GlyphSource {
        void Begin() override { throw Error("no Courier-compatible font"); }
        void Draw(char, Raster&) override {}
    } glyphs;
    TempDir dir;
    const std::string a = MakePicture(dir, "a.png");
    const std::string b = MakePicture(dir, "b.png");
    // The error must be reported for each picture and not only for the one that first asked for
    // the font.
    const RunResult measured = RunInProcess({"-m", "ascii", a, b}, {.glyphs = &glyphs});
    EXPECT_EQ(measured.status, 2);
    EXPECT_NE(measured.err.find(a + ": no Courier-compatible font\n"), std::string::npos)
        << measured.err;
    EXPECT_NE(measured.err.find(b + ": no Courier-compatible font\n"), std::string::npos);
    // No picture is involved in --ramp, so the message has no file name in it.
    const RunResult ramp = RunInProcess({"--ramp", "-m", "mono"}, {.glyphs = &glyphs});
    EXPECT_EQ(ramp.status, 2);
    EXPECT_EQ(ramp.err, "tessaro-convert: no Courier-compatible font\n");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"a.png", "b.png"}));

    // The same failing source is passed, so this run succeeds only if the letters mode never
    // begins measuring.
    EXPECT_EQ(RunInProcess({"-m", "acgt", a}, {.glyphs = &glyphs}).status, 0);
}

TEST(Convert, RampPrintsTheModesSixtyFourCharacters) {
    FontconfigGlyphSource glyphs;
    for (DocumentMode mode : {DocumentMode::Monochrome, DocumentMode::Characters}) {
        const RunResult run = RunInProcess({"--ramp", "-m", ModeName(mode)});
        EXPECT_EQ(run.status, 0) << run.err;
        // The 0 is the place of the letter seed, which has no part in the two measured modes.
        EXPECT_EQ(run.out, BuildGlyphRamp(mode, glyphs, 0).Text() + "\n") << ModeName(mode);
    }
    // Without -m the mode is the letters one, so a seed alone is enough to fix the ramp.
    const RunResult seeded = RunInProcess({"--ramp", "--seed", "77"});
    EXPECT_EQ(seeded.out, BuildGlyphRamp(DocumentMode::Letters, glyphs, 77).Text() + "\n");
    const RunResult fresh = RunInProcess({"--ramp", "-m", "acgt"});
    // 64 letters and a newline make 65 characters. The first one that is not A, C, G or T must
    // then be the newline, at position 64.
    ASSERT_EQ(fresh.out.size(), 65u);
    EXPECT_EQ(fresh.out.find_first_not_of("ACGT"), 64u) << fresh.out;
}

TEST(Convert, OpenHandsOverEveryWrittenFileAndNothingElse) {
    TempDir dir;
    const std::string good = MakePicture(dir, "good.png");
    MakeDamagedPng(dir, "bad.png");
    RecordingOpener opener;
    const std::string cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before any check, so a
    // failure cannot leave later tests in a directory that is about to be removed.
    std::filesystem::current_path(dir.path());
    const RunResult run =
        RunInProcess({"--open", "-m", "mono", "good.png", "bad.png"}, {.opener = &opener});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(run.status, 1);
    // The pictures were given by relative names, so the converter has to make the path absolute
    // itself. The damaged picture has no document and must not be handed over.
    EXPECT_EQ(opener.opened, std::vector<std::string>{dir / "good.html"})
        << "an absolute path, so the handler never reads a name as an option or a URL";

    // One recorder serves both runs, so it stays empty only if neither of them opens anything.
    RecordingOpener none;
    EXPECT_EQ(RunInProcess({"--open", "-o", "-", good}, {.opener = &none}).status, 0);
    EXPECT_EQ(RunInProcess({"-m", "mono", good}, {.opener = &none}).status, 0);
    EXPECT_TRUE(none.opened.empty()) << "standard output is not opened; without --open nothing";
}

}  // namespace
}  // namespace tessaro::cli
