// --help, the manual page and the bash completion must say what the option table says: a user
// reading any of them finds every option the program takes, every value a choice takes, and
// nothing it refuses.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Fixtures.h"
#include "base/AsciiCase.h"
#include "cli/HelpText.h"
#include "cli/OptionTable.h"
#include "cli/RunRequest.h"
#include "intake/Intake.h"

namespace tessaro::cli {
namespace {

using OptionSet = std::set<std::string>;

// Option lines of --help start with two blanks and "-x, --long" or "    --long".
OptionSet HelpOptions() {
    OptionSet found;
    std::istringstream in(HelpText());
    // Group 1 is the short name, group 2 the long one, and both layouts put the long name at the
    // seventh character. Wrapped description lines are indented deeper, so an option mentioned in
    // one of them is not taken. The repeated hyphen part takes "--ramp-kind" whole instead of
    // stopping at "--ramp".
    const std::regex line(R"(^  (?:(-[a-z]), |    )(--[a-z]+(?:-[a-z]+)*)\b)");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line)) continue;
        if (m[1].matched) found.insert(m[1]);
        found.insert(m[2]);
    }
    return found;
}

// Gives the names in the form HelpOptions finds them, dashes included, so the two sets compare
// directly. A zero shortName means the option has only a long name.
OptionSet ParserOptions() {
    OptionSet found;
    for (const OptionRow& row : OptionTable()) {
        if (row.shortName) found.insert(std::string("-") + row.shortName);
        found.insert(OptionName(row));
    }
    return found;
}

// Roff may typeset a plain hyphen as a typographic one, so the page writes dashes as "\-". A
// backslash is not special in regex_replace's default format, so "--ramp-kind" becomes
// "\-\-ramp\-kind".
std::string Roff(std::string_view text) {
    return std::regex_replace(std::string(text), std::regex("-"), R"(\-)");
}

// The line the manual page must give an option's entry: "\fB\-w\fR, \fB\-\-width\fR \fIN\fR".
std::string ManHeading(const OptionRow& row) {
    std::string heading;
    if (row.shortName) heading = std::string(R"(\fB\-)") + row.shortName + R"(\fR, )";
    heading += R"(\fB)" + Roff(OptionName(row)) + R"(\fR)";
    // The label goes in unescaped, unlike the name, so a hyphen in it must stand plain in the
    // page.
    if (row.TakesValue()) heading += R"( \fI)" + std::string(row.valueLabel) + R"(\fR)";
    return heading;
}

// The heading is kept with its roff markup, because it is matched character for character against
// ManHeading to tie an entry to its table row.
struct ManEntry {
    std::string heading;  // the line after .TP
    std::string body;     // the lines up to the next .TP or .PP
};

// The entries of the OPTIONS section, in their order.
std::vector<ManEntry> ManOptionEntries() {
    std::vector<ManEntry> entries;
    std::istringstream in(test::ReadFile(TESSARO_MAN_PAGE));
    // afterTp marks the one line after .TP, which is the heading; inEntry marks the body lines
    // that follow. A .PP ends the entry, so text after it belongs to none until the next .TP.
    bool inOptions = false, afterTp = false, inEntry = false;
    for (std::string text; std::getline(in, text);) {
        if (text.starts_with(".SH")) inOptions = text == ".SH OPTIONS";
        if (!inOptions) continue;
        if (afterTp)
            entries.push_back({text, {}});
        else if (text == ".TP" || text == ".PP")
            inEntry = false;
        else if (inEntry)
            entries.back().body += text + "\n";
        // Both flags change only after the line is handled, and inEntry first, since it needs the
        // old afterTp. With the two swapped, the heading line would clear afterTp before inEntry
        // was set and every body would stay empty.
        inEntry = inEntry || afterTp;
        afterTp = text == ".TP";
    }
    return entries;
}

// The help text of one option: its heading line and the indented lines under it.
std::string HelpEntry(const OptionRow& row) {
    const std::string help = HelpText();
    const std::string heading =
        (row.shortName ? "\n  -" + std::string(1, row.shortName) + ", " : std::string("\n      ")) +
        OptionName(row);
    // A hit may be only the start of a longer name: looking for "--ramp" also finds "--ramp-kind",
    // where the next character is a hyphen, so the search goes on. The newline in the heading
    // keeps out mentions inside a line.
    for (auto begin = help.find(heading); begin != std::string::npos;
         begin = help.find(heading, begin + 1)) {
        const char next = help[begin + heading.size()];
        if (next != ' ' && next != '\n') continue;
        // The entry goes on as long as lines continue in the text column.
        auto end = help.find('\n', begin + 1);
        // 21 blanks is the indentation of the help's text column, so this number has to follow any
        // change of the help's layout.
        while (end != std::string::npos && help.compare(end + 1, 21, std::string(21, ' ')) == 0)
            end = help.find('\n', end + 1);
        return help.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    // Empty means that the help has no entry for the option; callers must check for it.
    return {};
}

TEST(HelpAndManual, NameTheOptionsOfTheTableInItsOrder) {
    const auto table = OptionTable();
    // Guards against a table that comes back empty or cut short, against which the comparisons
    // below would prove little.
    ASSERT_GE(table.size(), 15u);
    // Compared as sets, which covers the names alone; the vectors below also compare order and
    // value labels, for the manual.
    EXPECT_EQ(HelpOptions(), ParserOptions());
    const std::vector<ManEntry> entries = ManOptionEntries();
    std::vector<std::string> headings, expected;
    for (const ManEntry& e : entries) headings.push_back(e.heading);
    for (const OptionRow& row : table) expected.push_back(ManHeading(row));
    EXPECT_EQ(headings, expected) << "the manual's OPTIONS must have one .TP entry per table row";
}

// Each value a choice takes is named in its help and, in bold, in its manual entry; --type's
// are the kinds the converter reads.
TEST(HelpAndManual, ListEveryValueOfEveryChoice) {
    const std::vector<ManEntry> entries = ManOptionEntries();
    std::map<std::string, std::string> manBody;
    for (const ManEntry& e : entries) manBody[e.heading] = e.body;
    for (const OptionRow& row : OptionTable()) {
        std::vector<std::string_view> values = row.choices;
        // The kinds come from the converter's own list, so a newly supported kind must be
        // documented before this passes.
        if (row.longName == "type") values = ConvertibleKinds();
        const std::string help = HelpEntry(row);
        ASSERT_FALSE(help.empty()) << OptionName(row);
        for (std::string_view v : values) {
            // Word boundaries keep a value from being found inside a longer word, as "text" would
            // be in "context".
            const std::string word = "\\b" + std::string(v) + "\\b";
            EXPECT_TRUE(std::regex_search(help, std::regex(word)))
                << OptionName(row) << " help lacks " << v;
            // A heading missing from the map yields an empty body, so the check fails instead of
            // crashing.
            EXPECT_NE(manBody[ManHeading(row)].find(R"(\fB)" + Roff(v) + R"(\fR)"),
                      std::string::npos)
                << OptionName(row) << " manual entry lacks " << v;
        }
    }
}

TEST(HelpAndManual, ListTheKindsTheConverterReads) {
    std::string kinds;
    for (std::string_view k : ConvertibleKinds()) kinds += std::string(k) + ", ";
    // Turns "png, jpg, gif, " into "png, jpg, gif" and then "png, jpg and gif". It needs at least
    // two kinds: with one there is no comma left to replace.
    kinds.resize(kinds.size() - 2);
    kinds.replace(kinds.rfind(", "), 2, " and ");
    // Newlines become blanks so that the sentence is found wherever the page's source wraps it.
    const std::string man =
        std::regex_replace(test::ReadFile(TESSARO_MAN_PAGE), std::regex("\n"), " ");
    EXPECT_NE(man.find("by their extension: " + kinds + ", in any letter case"), std::string::npos)
        << kinds;
    EXPECT_EQ(ConvertibleKinds().size(), 9u) << "the help and manual texts list nine";
}

// Software centres show the AppStream description: it names every kind the converter reads.
TEST(HelpAndManual, AppStreamNamesTheKindsTheConverterReads) {
    const std::string metainfo = test::ReadFile(TESSARO_METAINFO);
    // Only names that differ from the upper-cased extension are listed; "png" falls through to
    // "PNG".
    const std::map<std::string, std::string> shown = {
        {"jpg", "JPEG"}, {"jpeg", "JPEG"}, {"tif", "TIFF"}, {"tiff", "TIFF"}, {"webp", "WebP"}};
    for (std::string_view kind : ConvertibleKinds()) {
        std::string name = AsciiUpper(kind);
        if (const auto it = shown.find(std::string(kind)); it != shown.end()) name = it->second;
        // Excluding "<" keeps the match within one element's text, so a name elsewhere in the file
        // does not count.
        EXPECT_TRUE(std::regex_search(metainfo, std::regex("reads[^<]*\\b" + name + "\\b")))
            << name;
    }
}

// The desktop program's manual names every kind its window reads.
TEST(HelpAndManual, TheWindowsManualNamesTheKindsItReads) {
    const std::string manual =
        std::regex_replace(test::ReadFile(TESSARO_WINDOW_MAN_PAGE), std::regex("\n"), " ");
    for (const PictureKindInfo& kind : RegisteredKinds(KindSet::Window)) {
        std::string name = AsciiUpper(kind.extension);
        if (name == "JPG") name = "JPEG";
        if (name == "TIF") name = "TIFF";
        // Excluding the full stop keeps the match to the sentence that says "reads".
        EXPECT_TRUE(std::regex_search(manual, std::regex("reads[^.]*\\b" + name + "\\b"))) << name;
    }
}

TEST(HelpAndManual, HelpLinesFitEightyColumns) {
    std::istringstream in(HelpText());
    // This counts bytes, which equal columns only while the help is plain ASCII.
    for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(HelpAndManual, StateTheSameLimitsAndDefaults) {
    const std::string man = test::ReadFile(TESSARO_MAN_PAGE);
    const std::string help = HelpText();
    // The texts are searched without joining lines, so a phrase such as "default 80" must not be
    // wrapped in either of them.
    for (const char* fact : {"100000", "default 80", "1024", "default acgt", "stdin.html",
                             "default 256M", "default 1G", "MemAvailable", "NO_COLOR", "COLORTERM",
                             "truecolor", "24bit", "0.5", ".ans", ".txt"}) {
        EXPECT_NE(help.find(fact), std::string::npos) << "help lacks " << fact;
        EXPECT_NE(man.find(fact), std::string::npos) << "manual lacks " << fact;
    }
}

// What the completion function offers for the words on a command line, the last one being
// completed, run in `folder` by bash itself.
std::vector<std::string> Completions(const std::vector<std::string>& words,
                                     const std::string& folder) {
    // Words and folder go between single quotes, so neither may contain one. The quotes also keep
    // an empty last word, which stands for a cursor after a blank.
    std::string array;
    for (const std::string& w : words) array += " '" + w + "'";
    // The program's name is word 0, so the last of the given words has index words.size(): for
    // "-m" and "" that is 2.
    const std::string script = "cd '" + folder + "' && source '" TESSARO_COMPLETION "' && " +
                               "COMP_WORDS=(tessaro-convert" + array +
                               ") && COMP_CWORD=" + std::to_string(words.size()) +
                               " && _tessaro_convert && printf '%s\\n' \"${COMPREPLY[@]}\"";
    // The script has a folder of its own, so the completed folder holds only what the test put
    // there.
    const test::TempDir scriptDir;
    test::WriteFile(scriptDir / "complete.sh", script + "\n");
    std::FILE* pipe = ::popen(("bash '" + (scriptDir / "complete.sh") + "'").c_str(), "r");
    std::vector<std::string> offered;
    if (!pipe) return offered;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string word(line);
        if (!word.empty() && word.back() == '\n') word.pop_back();
        // With nothing to offer, printf still prints one blank line, which must not count as an
        // offer.
        if (!word.empty()) offered.push_back(word);
    }
    ::pclose(pipe);
    std::sort(offered.begin(), offered.end());
    return offered;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
}

TEST(BashCompletion, OffersTheValuesAndOptionsOfTheTable) {
    const test::TempDir dir;
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;
    };
    // Bash splits a command line at "=", so "--color=al" reaches the function as three words, and
    // "--color=" ends with "=" itself as the word being completed.
    const Case cases[] = {
        {{"-m", ""}, {"mono", "acgt", "ascii"}},
        {{"--color", "="}, {"auto", "always", "never"}},
        {{"--color", "=", "al"}, {"always"}},
        {{"--format", "t"}, {"text"}},
        {{"--type", ""}, {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "ico", "gif", "webp"}},
        {{"--ramp-kind", ""}, {"measured", "fitted", "letters"}},
        {{"-w", ""}, {}},
        {{"--fit"}, {"--fit-terminal"}},
        {{"--ramp"}, {"--ramp", "--ramp-kind"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Completions(c.words, dir.path()), Sorted(c.offered)) << c.words.front();

    const std::vector<std::string> all = Completions({"-"}, dir.path());
    EXPECT_EQ(OptionSet(all.begin(), all.end()), ParserOptions());
}

TEST(BashCompletion, OffersFoldersAndThePicturesTheConverterReads) {
    const test::TempDir dir;
    // The contents are no pictures, so the offers rest on the names alone. Upper-case extensions
    // count, while emf, wmf and txt are left out.
    for (const char* name : {"a.GIF", "b.emf", "c.webp", "d.txt", "e.JPEG", "f.wmf", "g.png"})
        test::WriteFile(dir / name, "x");
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0700), 0);
    EXPECT_EQ(Completions({""}, dir.path()), Sorted({"a.GIF", "c.webp", "e.JPEG", "g.png", "sub"}));
}

}  // namespace
}  // namespace tessaro::cli
