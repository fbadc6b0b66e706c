/*
 * Pins down where each document of a run goes. The tests build a RunRequest, pass it to
 * PlanTargets and compare the targets, which come back in the order of the inputs. No picture is
 * ever created, since planning works from names alone; folders do affect the plan, so tests that
 * depend on them prepare a TempDir first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Fixtures.h"
#include "cli/OutputPlan.h"

namespace tessaro::cli {
namespace {

using test::TempDir;

// Leaving out the output gives an empty optional, meaning no -o at all, which plans differently
// from "-" or a name. Everything else in the request keeps its default until a test changes it.
RunRequest With(std::vector<std::string> inputs, std::optional<std::string> output = {}) {
    RunRequest o;
    o.inputs = std::move(inputs);
    o.output = std::move(output);
    return o;
}

TEST(OutputPlan, DefaultIsBesideEachPictureWithItsExtensionChanged) {
    // Only the last extension is replaced, so "x.tar.png" keeps its ".tar", while "dog" has none
    // and simply gains ".html".
    const auto targets = PlanTargets(With({"photos/cat.JPG", "dog", "a.b/c", "x.tar.png"}));
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].path, "photos/cat.html");
    EXPECT_EQ(targets[1].path, "dog.html");
    EXPECT_EQ(targets[2].path, "a.b/c.html") << "a dot in a folder name is no extension";
    EXPECT_EQ(targets[3].path, "x.tar.html");
    for (const auto& t : targets) {
        EXPECT_FALSE(t.toStdout);
        EXPECT_FALSE(t.sameFileAs);
    }
}

TEST(OutputPlan, StandardStreams) {
    RunRequest in = With({"-"});
    in.stdinType = "png";
    EXPECT_TRUE(PlanTargets(in)[0].toStdout) << "standard input defaults to standard output";
    EXPECT_TRUE(PlanTargets(With({"a.png"}, "-"))[0].toStdout);
    // The same request is planned again with a name, which wins over the default of standard
    // input; the fitted request below is reused likewise.
    in.output = "named.html";
    const auto named = PlanTargets(in);
    EXPECT_FALSE(named[0].toStdout);
    EXPECT_EQ(named[0].path, "named.html");

    RunRequest fitted = With({"a.png"});
    fitted.fitTerminal = true;
    EXPECT_TRUE(PlanTargets(fitted)[0].toStdout) << "a fitted picture is shown, not filed";
    fitted.output = "named.html";
    EXPECT_EQ(PlanTargets(fitted)[0].path, "named.html");
}

// The run's resolution asks whether a document reaches the terminal before any target is
// planned: its answer, made without the file system, is the plan's own.
TEST(OutputPlan, StandardOutputIsKnownBeforeThePlan) {
    TempDir dir;
    // Rows with two inputs name an existing folder, because PlanTargets would otherwise throw
    // before there was anything to compare.
    const struct {
        std::vector<std::string> inputs;
        std::optional<std::string> output;
        bool fitTerminal;
    } cases[] = {
        {{"a.png"}, {}, false},
        {{"a.png"}, "-", false},
        {{"-"}, {}, false},
        {{"-"}, "named.html", false},
        {{"a.png", "-"}, dir.path(), false},
        {{"a.png"}, {}, true},
        {{"a.png"}, "-", true},
        {{"a.png", "b.png"}, dir.path(), true},
        {{"a.png"}, dir / "named.html", true},
    };
    for (const auto& c : cases) {
        RunRequest request = With(c.inputs, c.output);
        request.stdinType = "png";
        request.fitTerminal = c.fitTerminal;
        const auto targets = PlanTargets(request);
        // Each input is asked about separately, as the answer may depend on whether it is "-". The
        // loop only holds the two functions to the same answer; StandardStreams pins the values
        // themselves.
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ(WritesToStandardOutput(request, c.inputs[i]), targets[i].toStdout)
                << c.inputs[i] << " -o " << c.output.value_or("(none)") << " fit " << c.fitTerminal;
    }
}

TEST(OutputPlan, FolderTakesEveryDocumentUnderThePicturesName) {
    TempDir dir;
    // The picture's own folder is dropped, so "/elsewhere/a.png" lands directly in the output
    // folder, and standard input, having no name, becomes "stdin.html".
    const auto targets = PlanTargets(With({"/elsewhere/a.png", "b.jpeg", "-"}, dir.path()));
    EXPECT_EQ(targets[0].path, dir / "a.html");
    EXPECT_EQ(targets[1].path, dir / "b.html");
    EXPECT_EQ(targets[2].path, dir / "stdin.html");
    EXPECT_EQ(PlanTargets(With({"one.png"}, dir.path()))[0].path, dir / "one.html")
        << "a folder works for a single picture too";
}

TEST(OutputPlan, SeveralPicturesNeedAFolder) {
    TempDir dir;
    // Neither output exists as a folder and neither ends in a slash, so two pictures have nowhere
    // to go; the last check shows the same "out.html" accepted for one.
    EXPECT_THROW(PlanTargets(With({"a.png", "b.png"}, dir / "out.html")), UsageError);
    EXPECT_THROW(PlanTargets(With({"a.png", "b.png"}, dir / "missing")), UsageError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing")) << "only a trailing / makes a folder";
    EXPECT_EQ(PlanTargets(With({"a.png"}, dir / "out.html"))[0].path, dir / "out.html");
}

TEST(OutputPlan, TrailingSlashMakesTheFolder) {
    TempDir dir;
    const auto targets = PlanTargets(With({"a.png", "b.png"}, dir / "new/deeper/"));
    // Planning itself has already made both levels, "new" and "deeper", before any conversion
    // starts.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new/deeper"));
    EXPECT_EQ(targets[1].path, dir / "new/deeper/b.html");
    // A plain file now stands where a parent folder is needed, so making "file/sub" must fail,
    // even for a single picture.
    test::WriteFile(dir / "file", "");
    EXPECT_THROW(PlanTargets(With({"a.png"}, dir / "file/sub/")), UsageError)
        << "a folder that cannot be made is reported before any picture is read";
}

// Two conversions writing one file would race and silently drop a document.
TEST(OutputPlan, LaterPicturesWritingTheSameFileAreMarked) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
    const auto targets =
        PlanTargets(With({dir / "a.png", dir / "a.bmp", dir / "sub/../a.jpg", dir / "b.png",
                          dir / "a.png", dir / "sub/c.png", dir / "link/c.jpg"}));
    // sameFileAs is an optional index into the targets: empty means no earlier picture writes that
    // file, while 0 is a real answer naming the first. Inputs 1, 2 and 4 all end at "a.html" and
    // all point to 0, not to the nearest earlier duplicate.
    EXPECT_FALSE(targets[0].sameFileAs);
    EXPECT_EQ(targets[1].sameFileAs, 0u);
    EXPECT_EQ(targets[2].sameFileAs, 0u) << "another spelling of the same path";
    EXPECT_FALSE(targets[3].sameFileAs);
    EXPECT_EQ(targets[4].sameFileAs, 0u) << "the same picture given twice";
    EXPECT_FALSE(targets[5].sameFileAs);
    EXPECT_EQ(targets[6].sameFileAs, 5u) << "the same folder reached through a link to it";

    const auto inFolder = PlanTargets(With({"x/p.png", "y/p.png"}, dir.path()));
    EXPECT_EQ(inFolder[1].sameFileAs, 0u) << "equal names from different folders meet in -o";
}

}  // namespace
}  // namespace tessaro::cli
