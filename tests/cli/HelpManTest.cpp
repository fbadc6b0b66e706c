// --help, the manual page and the parser must name the same options: a user reading either
// finds every option the program takes, and nothing it refuses.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "Fixtures.h"
#include "cli/HelpText.h"
#include "cli/Options.h"

namespace tessaro::cli {
namespace {

using OptionSet = std::set<std::string>;

// Option lines of --help start with two blanks and "-x, --long" or "    --long".
OptionSet HelpOptions() {
    OptionSet found;
    std::istringstream in(HelpText());
    const std::regex line(R"(^  (?:(-[a-z]), |    )(--[a-z]+(?:-[a-z]+)*)\b)");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) continue;
        if (m[1].matched) found.insert(m[1]);
        found.insert(m[2]);
    }
    return found;
}

// Option entries of the manual page are the line after each .TP in the OPTIONS section, such as
// "\fB\-w\fR, \fB\-\-width\fR \fIN\fR".
OptionSet ManOptions() {
    OptionSet found;
    std::istringstream in(test::ReadFile(TESSARO_MAN_PAGE));
    bool inOptions = false, afterTp = false;
    const std::regex option(R"(\\fB((?:\\-){1,2}[a-z]+(?:\\-[a-z]+)*)\\fR)");
    for (std::string text; std::getline(in, text);) {
        if (text.starts_with(".SH")) inOptions = text == ".SH OPTIONS";
        if (!inOptions) continue;
        if (afterTp) {
            for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
                found.insert(std::regex_replace(it->str(1), std::regex(R"(\\-)"), "-"));
        }
        afterTp = text == ".TP";
    }
    return found;
}

OptionSet ParserOptions() {
    OptionSet found;
    for (const auto& option : KnownOptions()) {
        if (option.shortName) found.insert(std::string("-") + option.shortName);
        found.insert(std::string("--") + option.longName);
    }
    return found;
}

TEST(HelpAndManual, NameTheOptionsTheParserKnows) {
    const OptionSet parser = ParserOptions();
    ASSERT_GE(parser.size(), 15u);
    EXPECT_EQ(HelpOptions(), parser);
    EXPECT_EQ(ManOptions(), parser);
}

// The shell completion must not offer an option the converter would refuse: both the option list
// it completes and the options whose values it completes ("-m|--mode)").
TEST(HelpAndManual, CompletionOffersOnlyKnownOptions) {
    const std::string script = test::ReadFile(TESSARO_COMPLETION);
    const OptionSet parser = ParserOptions();
    OptionSet offered;
    const std::regex list(R"re(compgen -W "(-[^"]*)")re");
    const std::regex casePattern(R"(\n\s*(-[-a-z|]+)\))");
    for (std::sregex_iterator it(script.begin(), script.end(), list), end; it != end; ++it) {
        std::istringstream words(it->str(1));
        for (std::string w; words >> w;) offered.insert(w);
    }
    for (std::sregex_iterator it(script.begin(), script.end(), casePattern), end; it != end; ++it) {
        std::istringstream alternatives(std::regex_replace(it->str(1), std::regex("[|]"), " "));
        for (std::string w; alternatives >> w;) offered.insert(w);
    }
    ASSERT_GE(offered.size(), 15u);
    for (const auto& option : offered) EXPECT_TRUE(parser.count(option)) << option;
    for (const auto& option : parser)
        EXPECT_TRUE(offered.count(option)) << "not offered: " << option;
}

TEST(HelpAndManual, StateTheSameLimitsAndDefaults) {
    const std::string man = test::ReadFile(TESSARO_MAN_PAGE);
    const std::string help = HelpText();
    for (const char* fact : {"100000", "default 80", "1024", "default acgt", "stdin.html",
                             "default 256M", "default 1G", "MemAvailable", "NO_COLOR", "COLORTERM",
                             "truecolor", "24bit", "0.5", ".ans", ".txt"}) {
        EXPECT_NE(help.find(fact), std::string::npos) << "help lacks " << fact;
        EXPECT_NE(man.find(fact), std::string::npos) << "manual lacks " << fact;
    }
}

}  // namespace
}  // namespace tessaro::cli
