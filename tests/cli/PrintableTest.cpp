#include <gtest/gtest.h>

#include "cli/Printable.h"

namespace tessaro::cli {
namespace {

using namespace std::string_literals;

TEST(Printable, ControlsAreEscapedAndTextPasses) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"photo 1.png", "photo 1.png"},
        {"Fr\xC3\xBChling \xE2\x82\xAC.jpg", "Fr\xC3\xBChling \xE2\x82\xAC.jpg"},  // UTF-8 stays
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"nul\0end"s, "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\u009b31m"},  // the one-character CSI, in UTF-8
        {"raw \x9b"
         "31m",
         "raw \\x9b31m"},                    // and as a lone byte
        {"cut \xE2\x82", "cut \\xe2\\x82"},  // a sequence broken off
        {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown);
}

}  // namespace
}  // namespace tessaro::cli
