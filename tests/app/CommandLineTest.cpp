// The desktop program's arguments: its own options, the picture to open, the toolkit's options let
// through, and the mistakes that end it with a usage error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace tessaro {
namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string picture;
    std::string problem;
};

class ParseCommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLineTest, ChoosesTheAction) {
    const Case& c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.picture, c.picture);
    EXPECT_EQ(line.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    ::testing::Values(
        Case{{}, Action::Run, "", ""}, Case{{"photo.jpg"}, Action::Run, "photo.jpg", ""},
        // A lone "-" is a name, and after "--" so is anything that looks like an option.
        Case{{"-"}, Action::Run, "-", ""}, Case{{"--", "--help"}, Action::Run, "--help", ""},
        Case{{"-h"}, Action::Help, "", ""}, Case{{"--help", "--bogus"}, Action::Help, "", ""},
        Case{{"photo.jpg", "--version"}, Action::Version, "", ""},
        // The toolkit's options, with their values, in either spelling, are not the picture.
        Case{{"-platform", "offscreen", "photo.png"}, Action::Run, "photo.png", ""},
        Case{{"--style=fusion", "-reverse", "photo.png"}, Action::Run, "photo.png", ""},
        Case{{"-session", "1234abc", "photo.png"}, Action::Run, "photo.png", ""},
        Case{{"--bogus"}, Action::UsageError, "", "unknown option '--bogus'"},
        Case{{"-x", "photo.png"}, Action::UsageError, "", "unknown option '-x'"},
        Case{{"--versions"}, Action::UsageError, "", "unknown option '--versions'"},
        Case{{"photo.png", "-style"}, Action::UsageError, "", "option '-style' needs a value"},
        Case{{"a.png", "b.png"},
             Action::UsageError,
             "",
             "only one picture can be opened at a time"}));

TEST(CommandLineTexts, NameTheProgramAndItsOptions) {
    EXPECT_EQ(VersionText().rfind("tessaro ", 0), 0u);
    EXPECT_EQ(VersionText().back(), '\n');
    const std::string help = HelpText();
    for (const char* option : {"--help", "--version", "PICTURE"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace tessaro
