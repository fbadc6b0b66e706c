// The symbol styles' options: every combination that makes sense converts, the ones that do not
// are usage errors naming the option, and options that ask for nothing new leave the ramp
// documents byte for byte as they are.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "Fixtures.h"
#include "InProcess.h"
#include "cli/RunRequest.h"
#include "cli/Terminal.h"

namespace tessaro::cli {
namespace {

using namespace test;

constexpr int kWidth = 48;
constexpr int kHeight = 36;

struct Refused {
    const char* line;
    const char* mentions;
};

class RefusedStyles : public testing::TestWithParam<Refused> {};

TEST_P(RefusedStyles, AreUsageErrorsNamingTheOption) {
    const RunResult r = RunInProcess(Split(GetParam().line));
    EXPECT_EQ(r.status, 2) << GetParam().line;
    EXPECT_NE(r.err.find(GetParam().mentions), std::string::npos) << GetParam().line << "\n"
                                                                  << r.err;
    EXPECT_TRUE(r.out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedStyles,
    testing::Values(
        Refused{"--symbols= a.png", "--symbols needs at least one symbol set"},
        Refused{"--symbols , a.png", "--symbols needs at least one symbol set"},
        Refused{"--symbols block,dots a.png",
                "--symbols must be a list of ascii, block, quad, sextant or braille separated by "
                "commas, or none alone, not 'dots'"},
        // none is the ramp's look: it cannot be drawn beside a set of symbols.
        Refused{"--symbols ascii,none a.png",
                "--symbols takes none alone, not in a list of sets: 'ascii,none'"},
        Refused{"--symbols none,block a.png", "takes none alone"},
        Refused{"--symbols Block a.png", "'Block'"},
        Refused{"-m acgt --symbols block a.png", "--symbols draws shapes, not the acgt letters"},
        Refused{"--symbols block --chars ab a.png", "leave out --chars"},
        Refused{"--dither ordered --chars xxx a.png", "--dither spreads tone"},
        Refused{"--dither diffusion a.png", "--dither spreads tone"},
        Refused{"--dither diffusion --ramp-kind letters -m ascii a.png", "--dither"},
        // --fg-only is refused wherever it has nothing to colour, naming what leaves it none.
        Refused{"--fg-only -f text --symbols block a.png",
                "--fg-only colours the symbols, and -f text"},
        Refused{"--fg-only -m mono --symbols block a.png",
                "--fg-only colours the symbols, and -m mono"},
        Refused{"--fg-only a.png", "--fg-only colours the symbols: name them with --symbols"},
        Refused{"--fg-only -m ascii --dither ordered a.png", "--fg-only colours the symbols: name"},
        Refused{"--fg-only --symbols none a.png",
                "--fg-only colours the symbols, and --symbols none"},
        Refused{"--fg-only --symbols block -f ansi --color never a.png",
                "--fg-only colours the symbols, and --color never"},
        Refused{"--dither sometimes a.png", "--dither must be none, ordered or diffusion"},
        Refused{"--palette 8 a.png", "--palette must be full, 256 or 16, not '8'"},
        Refused{"--background grey a.png", "--background must be dark, light or auto"},
        Refused{"--sample corner a.png", "--sample must be centre or area"}));

TEST(StyleOptions, NonAsciiSetsNeedAUtf8LocaleOutsideAPage) {
    TempDir dir;
    const std::string picture = dir / "p.png";
    WritePng(picture, kWidth, kHeight, PhotoLike);
    Connections c;
    c.utf8Locale = false;
    const RunResult refused =
        RunInProcess({"--symbols", "sextant", "-f", "ansi", "-o", "-", picture}, c);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--symbols"), std::string::npos);
    EXPECT_NE(refused.err.find("UTF-8"), std::string::npos);
    // ASCII needs nothing of the locale, and a page declares its own character set.
    EXPECT_EQ(RunInProcess({"--symbols", "ascii", "-f", "text", "-o", "-", picture}, c).status, 0);
    EXPECT_EQ(RunInProcess({"--symbols", "braille", "-o", "-", picture}, c).status, 0);
}

// The locale's variables of the test process, put back as they were.
class LocaleVariables {
  public:
    LocaleVariables() {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved_[name] = value;
    }
    ~LocaleVariables() {
        for (const char* name : kNames) {
            const auto it = saved_.find(name);
            if (it == saved_.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.c_str(), 1);
        }
    }
    void Set(const std::map<std::string, std::string>& values) {
        for (const char* name : kNames) ::unsetenv(name);
        for (const auto& [name, value] : values) ::setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::map<std::string, std::string> saved_;
};

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty names the locale, and what
// that locale is decides, not what its name says: a name with "utf8" in it that this system has
// no locale for is the C locale. C.UTF-8 and POSIX are always there. The process's own locale is
// left as it was.
TEST(StyleOptions, LocaleIsReadFromTheFirstVariableSet) {
    struct LocaleCase {
        std::map<std::string, std::string> variables;
        bool utf8;
    };
    const LocaleCase cases[] = {
        {{{"LANG", "C.UTF-8"}}, true},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "POSIX"}}, true},
        {{{"LC_CTYPE", "C.utf8"}, {"LANG", "POSIX"}}, true},
        {{{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, false},
        {{{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C.UTF-8"}}, false},
        {{{"LC_CTYPE", "POSIX"}, {"LANG", "C.UTF-8"}}, false},
        {{{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, true},
        {{{"LANG", "xx_XX.notutf8"}}, false},
        {{{"LC_ALL", "xx_XX.UTF-8"}}, false},
        {{}, false},
    };
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    LocaleVariables variables;
    for (const LocaleCase& c : cases) {
        variables.Set(c.variables);
        EXPECT_EQ(LocaleIsUtf8(), c.utf8) << testing::PrintToString(c.variables);
        EXPECT_EQ(ReadTerminalFacts(false, 0, 0, [](const char*) { return nullptr; }).utf8, c.utf8);
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
    }
}

// What each combination's document must show.
struct Combination {
    const char* options;
    const char* has;     // a piece every such document holds
    const char* hasNot;  // a piece it must not hold
};

class Combinations : public testing::TestWithParam<Combination> {};

TEST_P(Combinations, ConvertAndShowTheirStyle) {
    TempDir dir;
    const std::string picture = dir / "p.png";
    WritePng(picture, kWidth, kHeight, PhotoLike);
    const Combination& c = GetParam();
    std::vector<std::string> args = Split(c.options);
    args.insert(args.end(), {"-w", "20", "-o", "-", picture});
    const RunResult r = RunInProcess(args);
    ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
    EXPECT_FALSE(r.out.empty());
    EXPECT_NE(r.out.find(c.has), std::string::npos) << c.options << "\n" << r.out;
    if (*c.hasNot) {
        EXPECT_EQ(r.out.find(c.hasNot), std::string::npos) << c.options;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Combinations,
    testing::Values(
        Combination{"--symbols block", "background:#", "<font"},
        Combination{"--symbols block -f ansi --palette full", "\x1b[38;2;", ""},
        Combination{"--symbols quad,sextant -f ansi --palette 256 --dither diffusion", "\x1b[38;5;",
                    "38;2;"},
        Combination{"--symbols braille -f ansi --palette 16 --dither ordered", "\x1b[", "38;"},
        Combination{"--symbols ascii --fg-only -f ansi --palette full", "\x1b[38;2;", ";48;2;"},
        Combination{"--symbols ascii,block --fg-only", "<span style=\"color:#",
                    ";background:#"},
        // A page's colours follow the mode alone, whatever --color says of ansi documents.
        Combination{"--symbols block --fg-only --color never", "<span style=\"color:#",
                    ";background:#"},
        Combination{"--symbols block -m ascii --background dark -f ansi --palette full", "48;2;",
                    ""},
        Combination{"--symbols block,braille -m mono -f ansi --palette full", "\xe2", "\x1b["},
        Combination{"--symbols sextant -m mono --dither diffusion --background dark", "Cascadia",
                    "<span"},
        Combination{"--symbols block -f text", "\xe2\x96", "\x1b["},
        Combination{"--symbols ascii -f text --dither ordered", "\n", "\x1b["},
        Combination{"-m ascii --dither diffusion -f ansi --palette 16", "\x1b[", "38;2;"},
        Combination{"-m mono --dither ordered -f text", "\n", "\x1b["},
        Combination{"-m ascii --palette 256", "<span style=\"color:#", "<font"},
        Combination{"-m ascii --sample area -f ansi --palette full", "\x1b[38;5;", ""},
        Combination{"-m ascii --background dark -f text", "\n", ""}));

// Options that ask for nothing new leave every ramp document as it was, byte for byte.
TEST(StyleOptions, NeutralOptionsKeepTheRampDocuments) {
    TempDir dir;
    const std::string picture = dir / "p.png";
    WritePng(picture, kWidth, kHeight, PhotoLike);
    for (const char* base :
         {"-m ascii", "-m mono", "-m acgt --seed 3", "-m ascii -f ansi --color always",
          "-m ascii -f text --cell-aspect 0.5"}) {
        std::vector<std::string> plain = Split(base);
        plain.insert(plain.end(), {"-w", "30", "-o", "-", picture});
        const RunResult reference = RunInProcess(plain);
        ASSERT_EQ(reference.status, 0) << reference.err;
        // --fg-only is not among them: without symbols it is refused (RefusedStyles).
        for (const char* neutral : {"--symbols none", "--sample centre", "--dither none",
                                    "--palette full", "--background light"}) {
            std::vector<std::string> args = Split(std::string(neutral) + " " + base);
            args.insert(args.end(), {"-w", "30", "-o", "-", picture});
            const RunResult r = RunInProcess(args);
            ASSERT_EQ(r.status, 0) << neutral << " " << base << "\n" << r.err;
            EXPECT_EQ(r.out, reference.out) << neutral << " " << base;
        }
    }
}

TEST(StyleOptions, DarkBackgroundTurnsTheRampRoundLikeInvert) {
    TempDir dir;
    const std::string picture = dir / "p.png";
    WritePng(picture, kWidth, kHeight, PhotoLike);
    const auto run = [&](const std::string& options) {
        std::vector<std::string> args = Split(options);
        args.insert(args.end(), {"-m", "ascii", "-f", "text", "-w", "30", "-o", "-", picture});
        return RunInProcess(args).out;
    };
    EXPECT_EQ(run("--background dark"), run("--invert"));
    EXPECT_EQ(run("--background dark --invert"), run("--invert"));
    EXPECT_NE(run("--background dark"), run("--background light"));
}

}  // namespace
}  // namespace tessaro::cli
