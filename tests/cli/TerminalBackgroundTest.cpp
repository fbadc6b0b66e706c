// The terminal's answer to the background query, and what --background auto does with it.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"
#include "cli/Options.h"
#include "cli/TerminalBackground.h"

namespace tessaro::cli {
namespace {

using namespace test;

TEST(TerminalBackground, RepliesAreReadInEveryDigitCountAndEnding) {
    struct Case {
        std::string reply;
        std::optional<Pixel> colour;
    };
    const Case cases[] = {
        {"\x1b]11;rgb:0000/0000/0000\x1b\\", MakePixel(0, 0, 0)},
        {"\x1b]11;rgb:ffff/ffff/ffff\a", MakePixel(255, 255, 255)},
        {"\x1b]11;rgb:1818/2828/3838\x1b\\", MakePixel(24, 40, 56)},
        {"\x1b]11;rgb:f/8/0\a", MakePixel(255, 136, 0)},
        {"junk\x1b]11;rgb:ff/00/80\a", MakePixel(255, 0, 128)},
        {"\x1b]11;rgb:ffff/ffff\a", std::nullopt},
        {"\x1b]11;rgb:ffff/ffff/ffff", std::nullopt},  // cut short: no terminator
        {"\x1b]11;rgb:12345/0/0\a", std::nullopt},
        {"\x1b]10;rgb:ffff/ffff/ffff\a", std::nullopt},  // the foreground's answer
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBackgroundReply(c.reply), c.colour) << c.reply.substr(1);
    EXPECT_EQ(BackdropOfColour(MakePixel(24, 24, 24)), Backdrop::Dark);
    EXPECT_EQ(BackdropOfColour(MakePixel(253, 246, 227)), Backdrop::Light);
    EXPECT_EQ(BackdropOfColour(MakePixel(0, 43, 54)), Backdrop::Dark);
}

TEST(TerminalBackground, NoTerminalNoQuestion) {
    // Standard input of a test is no terminal: nothing is asked and nothing waited for.
    EXPECT_EQ(AskTerminalBackground(-1, -1, std::chrono::milliseconds(100)), std::nullopt);
}

TEST(TerminalBackground, AutoAsksAndOtherwiseLeavesTheChoiceOpen) {
    const Options asked = ParseArguments(Split("--background auto a.png"));
    EXPECT_TRUE(asked.askBackground);
    EXPECT_FALSE(asked.background.has_value());
    const Options dark = ParseArguments(Split("--background auto --background dark a.png"));
    EXPECT_FALSE(dark.askBackground);
    EXPECT_EQ(dark.background, Backdrop::Dark);
}

}  // namespace
}  // namespace tessaro::cli
