// The installed program as scripts see it: exit statuses, standard streams, usage messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Fixtures.h"
#include "RunProgram.h"
#include "cli/HelpText.h"
#include "support/ModuleCuts.h"

namespace tessaro::cli {
namespace {

using namespace test;

// Runs the built program once through RunProgram and returns its status, output and errors.
// Standard input is /dev/null unless a path is given, so a test that passes "-" reads an empty
// input instead of waiting on the terminal the tests run in. Tests that run a copied program call
// RunProgram themselves.
Outcome RunBinary(const TempDir& dir, std::vector<std::string> args,
                  const std::string& stdinPath = "/dev/null") {
    return RunProgram(TESSARO_CONVERT_BIN, dir, std::move(args), stdinPath);
}

// The version is spelled out here and has to be changed with the program's, while the help is
// compared with HelpText(), the same text the test links in.
TEST(Binary, VersionAndHelp) {
    TempDir dir;
    const Outcome version = RunBinary(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tessaro-convert 1.0.0.0\n");
    const Outcome help = RunBinary(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, HelpText());
    EXPECT_EQ(help.err, "");
}

// The program keeps its fonts' measured glyphs under $XDG_CACHE_HOME and reads them back: the
// ramp's ink, and the cell shapes the ascii symbols are matched against.
TEST(Binary, KeepsTheMeasuredGlyphsInTheUsersCache) {
    TempDir dir;
    WritePng(dir / "p.png", 24, 16, PhotoLike);
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // The value is copied because setenv may invalidate what getenv returned. After that the
    // pointer serves only to tell an unset variable from an empty one.
    const std::string before = saved ? saved : "";
    ASSERT_EQ(::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1), 0);
    const std::vector<std::string> ramp = {"--ramp", "-m", "mono"};
    const std::vector<std::string> ascii = {"--symbols", "ascii", "-f", "ansi",       "-w",
                                            "12",        "-o",    "-",  dir / "p.png"};
    // Each command runs twice, so the second run finds the file the first one wrote. No check
    // stands between these runs and the restoring of the variable, so a failure cannot return
    // early and leave the changed value to later tests.
    const Outcome first = RunBinary(dir, ramp);
    const Outcome second = RunBinary(dir, ramp);
    const Outcome firstAscii = RunBinary(dir, ascii);
    const Outcome secondAscii = RunBinary(dir, ascii);
    if (saved)
        ::setenv("XDG_CACHE_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.out, first.out);
    // Equal outputs alone would not show that anything was stored, so the file is looked at too.
    // rfind with position 0 tries only the start of the text, and 0 means the file begins with
    // that heading.
    EXPECT_EQ(ReadFile(dir / "cache/tessaro/glyph-ink-courier").rfind("tessaro glyph ink", 0), 0u);
    EXPECT_EQ(firstAscii.status, 0) << firstAscii.err;
    EXPECT_FALSE(firstAscii.out.empty());
    EXPECT_EQ(secondAscii.out, firstAscii.out);
    EXPECT_EQ(ReadFile(dir / "cache/tessaro/cell-glyphs-monospace").rfind("tessaro cell glyphs", 0),
              0u);
}

TEST(Binary, UsageErrorsExitWithTwoAndAUsageLine) {
    TempDir dir;
    WritePng(dir / "p.png", 4, 4, PhotoLike);
    // Where a line names a picture it is the readable p.png, so the status can only come from the
    // arguments. The empty list has no input at all, "-" gives no --type for standard input, and
    // -o with one file name is given two pictures.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--bogus", dir / "p.png"},
        {"-w", "wide", dir / "p.png"},
        {"-w", "-3", dir / "p.png"},
        {"-w", "100001", dir / "p.png"},
        {"-m", "rainbow", dir / "p.png"},
        {"-"},
        {"-o", dir / "one.html", dir / "p.png", dir / "p.png"},
        {"-f", "pdf", dir / "p.png"},
        {"--chars", "\xc3\xa9", dir / "p.png"},
        {"--chars", "", dir / "p.png"},
        {"--cell-aspect", "0", dir / "p.png"},
        {"--fit-terminal", "-w", "3", dir / "p.png"},
    };
    for (const auto& args : lines) {
        const Outcome o = RunBinary(dir, args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_TRUE(o.err.starts_with("tessaro-convert: ")) << shown << o.err;
        // The newline is part of what is searched for, so the usage line must end where
        // UsageLine() ends.
        EXPECT_NE(o.err.find(std::string(UsageLine()) + "\n"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << shown;
    }
    // Looked at once after all the runs: a document written by any of them would still be there.
    // RunProgram must leave no files of its own in the directory either.
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"p.png"}) << "nothing written";
}

TEST(Binary, ExitStatusTellsHowManyConverted) {
    TempDir dir;
    WritePng(dir / "good.png", 12, 9, PhotoLike);
    // The name and the first two bytes say BMP, so the file is refused for what follows them.
    WriteFile(dir / "bad.bmp", "BM not really");
    struct Case {
        std::vector<std::string> inputs;
        int status;
    };
    // Status 0 means every picture was converted, 1 that some were, 2 that none was. With good.png
    // and bad.bmp one of two succeeds, giving 1; with bad.bmp and missing.png none of two does,
    // giving 2.
    const std::vector<Case> cases = {
        {{"good.png"}, 0},
        {{"good.png", "bad.bmp"}, 1},
        {{"bad.bmp", "missing.png"}, 2},
        {{"bad.bmp"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"-q", "-m", "mono"};
        for (const auto& name : c.inputs) args.push_back(dir / name);
        const Outcome o = RunBinary(dir, args);
        EXPECT_EQ(o.status, c.status) << c.inputs.size() << " inputs: " << o.err;
        EXPECT_EQ(o.out, "");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "good.html"));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.html"));
}

// The TIFF, WebP and GIF readers are modules the program loads from beside itself; their damaged
// pictures are reported as they were when the readers were linked in.
TEST(Binary, DamagedPicturesOfTheLoadedKindsSayWhatTheyAlwaysSaid) {
    TempDir dir;
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"tiff_bad_ifd.tif", "damaged TIF picture (or not one at all)"},
        {"gif_truncated_image_data.gif", "damaged GIF picture (or not one at all)"},
        {"webp_truncated_vp8l.webp", "damaged WEBP picture (or not one at all)"},
        {"tiff_one_tile_over_budget.tif",
         "picture needs 1.8 GiB of working memory, over the limit of 256 MiB (raise it with "
         "--memory-limit)"},
        {"webp_animation_canvas_over_budget.webp",
         "picture needs 3.4 GiB of working memory, over the limit of 256 MiB (raise it with "
         "--memory-limit)"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(TESSARO_TEST_DATA) + "/bad/" + c.file;
        // The cases can share one output name because each is expected to fail before a document
        // is made. The error text is compared whole, so an extra line or a changed figure fails
        // the test.
        const Outcome o = RunBinary(dir, {"-q", "-o", dir / "out.html", path});
        EXPECT_EQ(o.status, 2) << c.file;
        EXPECT_EQ(o.err, "tessaro-convert: " + path + ": " + c.message + "\n");
    }
}

// A program whose modules are not where it looks (here: copied away from them) still reads the
// kinds it links, and refuses each picture of a module's kind, saying why.
TEST(Binary, WithoutItsModulesOnlyTheirKindsFail) {
#ifndef TESSARO_READER_MODULES
    GTEST_SKIP() << "every reader is linked in";
#endif
    // This part is compiled even when the test is skipped, so the macros it uses must be defined
    // in both kinds of build.
    TempDir dir;
    std::filesystem::create_directory(dir / "bin");
    const std::string program = dir / "bin/tessaro-convert";
    std::filesystem::copy_file(TESSARO_CONVERT_BIN, program);
    WritePng(dir / "good.png", 12, 9, PhotoLike);
    // The picture is damaged, but the error expected below is about the module: without a decoder
    // the contents are never judged.
    const std::string tiff = std::string(TESSARO_TEST_DATA) + "/bad/tiff_bad_ifd.tif";
    const Outcome o = RunProgram(program, dir, {"-q", "-m", "mono", dir / "good.png", tiff});
    EXPECT_EQ(o.status, 1) << o.err;
    // The program's message shows the directory in normal form, so the expected path is folded the
    // same way. This works on the text alone and does not need the directory to exist.
    const std::filesystem::path modules =
        (std::filesystem::path(dir / "bin") / TESSARO_READER_MODULE_RELATIVE_DIR)
            .lexically_normal();
    // The words after the module's path come from the system's dynamic loader, so they depend on
    // the C library.
    EXPECT_EQ(o.err, "tessaro-convert: " + tiff +
                         ": the TIFF decoder is not available: " + modules.string() +
                         "/tessaro-tiff.so: cannot open shared object file: No such file or "
                         "directory\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "good.html"));
}

// A damaged TIFF module, something that is no file in its place, or the GIF module under its
// name: the loader would end the batch with a bus error on the first two. Each TIFF picture
// fails saying why, the other pictures are converted, and no temporary file is left behind.
TEST(Binary, ADamagedModuleFailsOnlyItsKindsPictures) {
#ifndef TESSARO_READER_MODULES
    GTEST_SKIP() << "every reader is linked in";
#else
    const std::string built = TESSARO_READER_MODULE_BUILD_DIR "/tessaro-";
    // make puts the unusable module at the path it is given, and reason is what the error must
    // then say.
    struct Case {
        std::string what;
        std::function<void(const std::string&)> make;
        std::string reason;  // after the module's path
    };
    std::vector<Case> cases;
    for (const tessaro::test::ModuleCut& cut : tessaro::test::CutsOf(built + "tiff.so")) {
        cases.push_back({cut.where,
                         [&built, size = cut.size](const std::string& at) {
                             tessaro::test::CopyCut(built + "tiff.so", at, size);
                         },
                         ": " + cut.fault});
    }
    cases.push_back({"a FIFO",
                     [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
                     ": not a regular file"});
    cases.push_back({"a directory",
                     [](const std::string& at) { std::filesystem::create_directory(at); },
                     ": not a regular file"});
    cases.push_back(
        {"the GIF module",
         [&built](const std::string& at) { std::filesystem::copy_file(built + "gif.so", at); },
         " holds the GIF decoder"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own copy of the program in a new directory. The copy looks for
        // modules beside itself, so the ones in the build directory are not touched.
        TempDir dir;
        std::filesystem::create_directories(dir / "bin");
        const std::string program = dir / "bin/tessaro-convert";
        std::filesystem::copy_file(TESSARO_CONVERT_BIN, program);
        const std::string modules =
            (std::filesystem::path(dir / "bin") / TESSARO_READER_MODULE_RELATIVE_DIR)
                .lexically_normal();
        std::filesystem::create_directories(modules);
        c.make(modules + "/tessaro-tiff.so");
        // The pictures have a directory to themselves, so the listing at the end shows only them
        // and what the run wrote.
        std::filesystem::create_directory(dir / "in");
        WritePng(dir / "in/good.png", 12, 9, PhotoLike);
        WriteBmp(dir / "in/good2.bmp", 12, 9, PhotoLike);
        const std::string tiff = std::string(TESSARO_TEST_DATA) + "/package-check.tif";
        std::filesystem::copy_file(tiff, dir / "in/a.tif");
        std::filesystem::copy_file(tiff, dir / "in/b.tiff");

        // The two TIFF pictures stand between the good ones, so good2.bmp shows that the batch
        // goes on after a failure.
        const Outcome o = RunProgram(program, dir,
                                     {"-q", "-m", "mono", dir / "in/good.png", dir / "in/a.tif",
                                      dir / "in/b.tiff", dir / "in/good2.bmp"});
        EXPECT_EQ(o.status, 1) << o.err;
        const std::string why = ": the TIFF decoder is not available: " + modules +
                                "/tessaro-tiff.so" + c.reason + "\n";
        // The workers may report in either order.
        const std::string a = "tessaro-convert: " + dir / "in/a.tif" + why;
        const std::string b = "tessaro-convert: " + dir / "in/b.tiff" + why;
        EXPECT_TRUE(o.err == a + b || o.err == b + a) << o.err;
        EXPECT_EQ(FilesIn(dir / "in"),
                  (std::vector<std::string>{"a.tif", "b.tiff", "good.html", "good.png", "good2.bmp",
                                            "good2.html"}));
    }
#endif
}

// The seed is the same in all three runs because the default mode draws random letters, which
// would otherwise differ from run to run.
TEST(Binary, PipesCarryTheSameDocumentAsFiles) {
    TempDir dir;
    WritePng(dir / "p.png", 40, 30, PhotoLike);
    const Outcome file =
        RunBinary(dir, {"--seed", "9", "-w", "25", "-o", dir / "p.html", dir / "p.png"});
    ASSERT_EQ(file.status, 0) << file.err;
    const std::string document = ReadFile(dir / "p.html");

    const Outcome toStdout = RunBinary(dir, {"--seed", "9", "-w", "25", "-o", "-", dir / "p.png"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, document);

    // Without -o, a picture from standard input goes to standard output. The type is given in
    // capitals, which must be accepted too.
    const Outcome piped =
        RunBinary(dir, {"--seed", "9", "-w", "25", "--type", "PNG", "-"}, dir / "p.png");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, document);
    EXPECT_EQ(piped.err, "");
}

}  // namespace
}  // namespace tessaro::cli
