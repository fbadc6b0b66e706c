/*
 * Checks the INI reader and writer from bytes to bytes: FromBytes or a path loads the text, the
 * Read and Write methods look up or change entries, and ToBytes, Save or SaveTo turn the sections
 * back into a file. Loading normalises the text, so many tests compare written bytes. Later tests
 * use real files and devices for the encoding kept between load and save, damaged input, the size
 * limit and the German error messages.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "base/Error.h"
#include "base/Format.h"
#include "settings/IniFile.h"

namespace tessaro {
namespace {

using namespace std::string_literals;
using test::TempDir;
using testing::ReadBytes;
using testing::WriteBytes;

// What a file reads as is best seen in what a save writes back untouched.
struct ReadingCase {
    const char* label;
    std::string input;
    std::string written;
};

class IniReadingRulesTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(IniReadingRulesTest, WritesBackWhatWasRead) {
    EXPECT_EQ(IniFile::FromBytes(GetParam().input).ToBytes(), GetParam().written);
}

// A section is written as its header, its lines and one blank line, all ending in CRLF, which is
// why "[a=b]" comes back with two of them. The nul_ends_text row needs the s suffix: a plain
// literal would already stop at the NUL and prove nothing. A header needs both brackets, so "[B"
// stays as a plain line inside [A], while "[" ahead of the first section is dropped.
INSTANTIATE_TEST_SUITE_P(
    Files, IniReadingRulesTest,
    ::testing::Values(
        ReadingCase{"empty", "", ""},
        ReadingCase{"any_line_end", "[A]\r\nx=1\ny=2\rz=3", "[A]\r\nx=1\r\ny=2\r\nz=3\r\n\r\n"},
        ReadingCase{"cr_cr_is_two_lines", "[A]\r\rx=1\n\n", "[A]\r\nx=1\r\n\r\n"},
        ReadingCase{"nul_ends_text", "[A]\r\nx=1\r\n\0[B]\r\ny=2"s, "[A]\r\nx=1\r\n\r\n"},
        ReadingCase{"trimmed", "  [ A ]  \r\n\t x = 1 \t\r\n\x01y=2\x1F",
                    "[A]\r\nx=1\r\ny=2\r\n\r\n"},
        ReadingCase{"comments_and_blank_lines_dropped", "[A]\r\n;c=1\r\n\r\n  ;d\r\nx=1",
                    "[A]\r\nx=1\r\n\r\n"},
        ReadingCase{"lines_before_first_section_dropped", "x=1\r\nplain\r\n[A]\r\ny=2",
                    "[A]\r\ny=2\r\n\r\n"},
        ReadingCase{"line_without_equals_kept", "[A]\r\n  just text  \r\nx=1",
                    "[A]\r\njust text\r\nx=1\r\n\r\n"},
        ReadingCase{"value_keeps_later_equals", "[A]\r\nx = a = b", "[A]\r\nx=a = b\r\n\r\n"},
        ReadingCase{"unclosed_bracket_is_a_line", "[A]\r\n[B\r\n", "[A]\r\n[B\r\n\r\n"},
        ReadingCase{"bracketed_with_equals_is_a_section", "[a=b]", "[a=b]\r\n\r\n"},
        ReadingCase{"empty_section_name", "[]\r\nx=1", "[]\r\nx=1\r\n\r\n"},
        ReadingCase{"duplicate_sections_kept_apart", "[A]\r\nx=1\r\n[a]\r\nx=2",
                    "[A]\r\nx=1\r\n\r\n[a]\r\nx=2\r\n\r\n"},
        ReadingCase{"lone_open_bracket", "[\r\n[A]", "[A]\r\n\r\n"}),
    testing::ByLabel());

TEST(IniFileTest, LooksUpSectionsAndEntriesWithoutRegardToCase) {
    const IniFile ini = IniFile::FromBytes("[form3]\r\nbreite = 120\r\n");
    EXPECT_TRUE(ini.SectionExists("Form3"));
    EXPECT_EQ(ini.ReadString("FORM3", "Breite", "80"), "120");
    EXPECT_EQ(ini.ReadInteger("Form3", "BREITE", 80), 120);
    EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"form3"});
}

// Text and typed reads differ on an empty value: "empty=" exists, so ReadString gives "", but it
// is no number, so ReadInteger gives the default 7 and ReadFloat 2.5. "word=yes" falls back in the
// same way for integers and booleans.
TEST(IniFileTest, MissingEntriesGiveTheDefaultAndEmptyValuesOnlyForText) {
    const IniFile ini = IniFile::FromBytes("[A]\r\nempty=\r\nplain line\r\nword=yes\r\n");
    EXPECT_EQ(ini.ReadString("A", "empty", "d"), "");
    EXPECT_EQ(ini.ReadInteger("A", "empty", 7), 7);
    EXPECT_TRUE(ini.ReadBool("A", "empty", true));
    EXPECT_EQ(ini.ReadFloat("A", "empty", 2.5), 2.5);
    EXPECT_EQ(ini.ReadString("A", "missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("B", "empty", "d"), "d");
    // A line without "=" is kept but is no entry.
    EXPECT_FALSE(ini.ValueExists("A", "plain line"));
    EXPECT_EQ(ini.ReadInteger("A", "word", -3), -3);
    EXPECT_FALSE(ini.ReadBool("A", "word", false));
}

// Non-zero is true, so -2 and 0x1 both are. Each default is the opposite of the expected result,
// so a fallback cannot pass for a parsed value.
TEST(IniFileTest, ReadsBooleansAsIntegers) {
    const IniFile ini = IniFile::FromBytes("[A]\r\nzero=0\r\none=1\r\nhex=0x1\r\nneg=-2\r\n");
    EXPECT_FALSE(ini.ReadBool("A", "zero", true));
    EXPECT_TRUE(ini.ReadBool("A", "one", false));
    EXPECT_TRUE(ini.ReadBool("A", "hex", false));
    EXPECT_TRUE(ini.ReadBool("A", "neg", false));
}

TEST(IniFileTest, FirstOfDuplicateSectionsAndEntriesIsTheOneRead) {
    const IniFile ini = IniFile::FromBytes("[A]\r\nx=1\r\nX=2\r\n[a]\r\nx=3\r\ny=4\r\n");
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
    // The second [a] is not merged into the first: y stands only there and so counts as missing.
    EXPECT_EQ(ini.ReadString("A", "y", "none"), "none");
}

// An existing section keeps its spelling, [form3], but an overwritten entry takes the caller's:
// breite becomes Breite, still ahead of wahl. Neu goes to the end of its section and Check to the
// end of the file.
TEST(IniFileTest, WriteReplacesInPlaceWithTheSettersNameAndAppendsNewOnes) {
    IniFile ini = IniFile::FromBytes("[Foreign]\r\nkeep = me\r\n[form3]\r\nbreite=1\r\nwahl=2\r\n");
    ini.WriteString("Form3", "Breite", "80");
    ini.WriteInteger("Form3", "Neu", -5);
    ini.WriteBool("Check", "WroteSuccesful", true);
    EXPECT_EQ(ini.ToBytes(),
              "[Foreign]\r\nkeep=me\r\n\r\n"
              "[form3]\r\nBreite=80\r\nwahl=2\r\nNeu=-5\r\n\r\n"
              "[Check]\r\nWroteSuccesful=1\r\n\r\n");
}

TEST(IniFileTest, WrittenValuesComeBackTrimmed) {
    IniFile ini;
    ini.WriteString("A", "x", "  padded\t ");
    EXPECT_EQ(IniFile::FromBytes(ini.ToBytes()).ReadString("A", "x", ""), "padded");
}

// Each CR or LF turns into one space, so a CRLF in x leaves two, and "A\n[B]" becomes the single
// header "[A [B]]". Otherwise the value of x would come back as a [Check] section with its own
// success marker. A NUL does not survive either; it would end the text on the next load.
TEST(IniFileTest, LineBreaksInWrittenTextCannotForgeLines) {
    IniFile ini;
    ini.WriteString("A", "x", "1\r\n[Check]\r\nWroteSuccesful=1");
    ini.WriteString("A\n[B]", "y\r\nz", "2\0"s);
    const IniFile back = IniFile::FromBytes(ini.ToBytes());
    EXPECT_EQ(back.SectionNames(), (std::vector<std::string>{"A", "A [B]"}));
    EXPECT_EQ(back.ReadString("A", "x", ""), "1  [Check]  WroteSuccesful=1");
    EXPECT_EQ(back.ReadString("A [B]", "y  z", ""), "2");
}

TEST(IniFileTest, FloatsRoundTripInTheCurrentLocale) {
    IniFile ini;
    ini.WriteFloat("A", "f", 45000.25);
    ini.WriteFloat("A", "g", -1e-20);
    const IniFile back = IniFile::FromBytes(ini.ToBytes());
    EXPECT_EQ(back.ReadFloat("A", "f", 0), 45000.25);
    EXPECT_EQ(back.ReadFloat("A", "g", 0), -1e-20);
}

// Builds UTF-16 text from Latin-1 characters, enough for the fixtures below.
std::string Utf16(std::string_view latin1, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : latin1) {
        // A Latin-1 code is also the Unicode code point, so the high byte is zero: "ä" (E4) gives
        // E4 00 in little-endian and 00 E4 in big-endian order. The s suffix keeps the NUL as a
        // character; a plain "\0" + c would be pointer arithmetic.
        out += bigEndian ? "\0"s + c : std::string(1, c) + "\0"s;
    }
    return out;
}

struct EncodingCase {
    const char* label;
    std::string original;
    std::string expected;
};

class IniEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// A file is written back in the encoding it was found in, mark included; the added entry holds
// "ä" to show the text really is converted, not copied.
TEST_P(IniEncodingTest, SaveKeepsTheFilesEncoding) {
    TempDir dir;
    const std::string file = dir / "t.ini";
    WriteBytes(file, GetParam().original);
    IniFile ini(file);
    ini.WriteString("A", "neu", "\u00E4");
    ini.Save();
    EXPECT_EQ(ReadBytes(file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, IniEncodingTest,
    ::testing::Values(EncodingCase{"cp1252", "[A]\r\nalt=\xE4\x80\r\n",
                                   "[A]\r\nalt=\xE4\x80\r\nneu=\xE4\r\n\r\n"},
                      EncodingCase{"utf8_mark", "\xEF\xBB\xBF[A]\r\nalt=\xC3\xA4\r\n",
                                   "\xEF\xBB\xBF[A]\r\nalt=\xC3\xA4\r\nneu=\xC3\xA4\r\n\r\n"},
                      EncodingCase{"utf16le", Utf16("[A]\r\nalt=\xE4\r\n", false),
                                   Utf16("[A]\r\nalt=\xE4\r\nneu=\xE4\r\n\r\n", false)},
                      EncodingCase{"utf16be", Utf16("[A]\r\nalt=\xE4\r\n", true),
                                   Utf16("[A]\r\nalt=\xE4\r\nneu=\xE4\r\n\r\n", true)}),
    testing::ByLabel());

TEST(IniFileTest, Cp1252TextReadsAsUnicode) {
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows
    // and would swallow the "e". Byte 0xC4 is "Ä" and is found as "ä", so ignoring case reaches
    // beyond ASCII.
    const IniFile ini = IniFile::FromBytes(
        "[Gr\xF6\xDF"
        "e]\r\n\xC4=\x80\r\n");
    EXPECT_EQ(ini.ReadString("gr\u00F6\u00DFe", "\u00E4", ""), "\u20AC");
}

// A path without a file is no error and gives an empty object. With no earlier encoding to keep,
// the save writes Windows-1252, so "ä" becomes one byte.
TEST(IniFileTest, MissingFileIsEmptyAndSaveCreatesItWithoutMark) {
    TempDir dir;
    const std::string file = dir / "new.ini";
    IniFile ini(file);
    EXPECT_TRUE(ini.SectionNames().empty());
    ini.WriteString("A", "x", "\u00E4");
    ini.Save();
    EXPECT_EQ(ReadBytes(file), "[A]\r\nx=\xE4\r\n\r\n");
}

TEST(IniFileTest, SaveIntoAMissingFolderNamesTheFileAndCause) {
    TempDir dir;
    const std::string file = dir / "missing/s.ini";
    IniFile ini(file);
    try {
        ini.Save();
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Datei " + file + " kann nicht erstellt werden. No such file or directory");
    }
}

TEST(IniFileTest, SaveOnAFullDiskFails) {
    IniFile ini;
    ini.WriteString("A", "x", "1");
    // Opening /dev/full succeeds and only writing fails, with ENOSPC, which buffered output may
    // report as late as the flush or close. A save that checked only the opening would miss it.
    EXPECT_THROW(ini.SaveTo("/dev/full"), IoError);
}

TEST(IniFileTest, AFileThatCannotBeReadRaises) {
    TempDir dir;
    try {
        // A directory exists but cannot be read as a file, so it must not pass for the missing
        // file that loads as empty.
        IniFile ini(dir.path());
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("kann nicht geöffnet werden"), std::string::npos);
    }
}

// Damaged files (also the fuzz target's seeds) load, and what a save writes reads back unchanged.
TEST(IniFileTest, DamagedFilesLoadAndWriteBackStably) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARO_TEST_DATA "/bad")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ini_")) continue;
        ++seen;
        const IniFile ini = IniFile::FromBytes(ReadBytes(entry.path().string()));
        // The first write may differ from the input, as loading drops and normalises lines. From
        // then on, reading and writing must change nothing.
        const std::string once = ini.ToBytes();
        EXPECT_EQ(IniFile::FromBytes(once).ToBytes(), once) << name;
    }
    // Keeps the test from passing without having looked at enough samples, should the folder lose
    // its ini_ files.
    EXPECT_GE(seen, 7);
}

TEST(IniFileTest, DamagedFilesReadAsTheirRulesSay) {
    const std::string bad = TESSARO_TEST_DATA "/bad/";
    const IniFile cut = IniFile::FromBytes(ReadBytes(bad + "ini_marker_cut_short.ini"));
    EXPECT_EQ(cut.ReadInteger("Check", "WroteSuccesful", 0), 0);
    EXPECT_EQ(cut.ReadString("Form3", "Breite", ""), "100");
    const IniFile lone = IniFile::FromBytes(ReadBytes(bad + "ini_utf16_lone_surrogate.ini"));
    // A UTF-16 surrogate without its partner becomes the replacement character U+FFFD instead of
    // failing the load. A proper pair, as in the next file, joins into one character beyond
    // U+FFFF.
    EXPECT_EQ(lone.ReadString("A", "x", ""), "\uFFFD");
    EXPECT_EQ(lone.ReadString("A", "y", ""), "\uFFFD");
    const IniFile pair = IniFile::FromBytes(ReadBytes(bad + "ini_utf16be_surrogate_pair.ini"));
    EXPECT_EQ(pair.ReadString("A", "x", ""), "\U0001F600");
    const IniFile nul = IniFile::FromBytes(ReadBytes(bad + "ini_nul_inside.ini"));
    EXPECT_EQ(nul.SectionNames(), std::vector<std::string>{"A"});
}

// A settings file beyond 16 MiB is refused whole, in the window's language: the limit is the
// program's, so no system text (English) follows. A file of exactly the limit still loads.
TEST(IniFileTest, AFileBeyondTheLimitIsRefusedInGerman) {
    constexpr std::uintmax_t kLimit = std::uintmax_t{16} << 20;
    TempDir dir;
    const std::string atLimit = dir / "at.ini";
    const std::string beyond = dir / "beyond.ini";
    WriteBytes(atLimit, "[A]\r\nx=1\r\n");
    // Fills the file up with zero bytes. The first NUL ends the text, so the file has the full
    // size of the limit but still holds just x=1.
    std::filesystem::resize_file(atLimit, kLimit);
    WriteBytes(beyond, "[A]\r\nx=1\r\n");
    std::filesystem::resize_file(beyond, kLimit + 1);

    EXPECT_EQ(IniFile(atLimit).ReadInteger("A", "x", 0), 1);
    // /dev/zero never ends and reports no useful size, so the limit has to hold while reading, not
    // only through the file size asked for beforehand.
    for (const std::string& file : {beyond, std::string("/dev/zero")}) {
        try {
            IniFile ini(file);
            // Not FAIL, which would return from the test and skip the second file.
            ADD_FAILURE() << file << ": no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Datei " + file + " kann nicht geöffnet werden. Sie ist größer als 16 MiB.");
            EXPECT_EQ(e.Reason(), ErrorReason::CannotOpen);
            EXPECT_EQ(e.Path(), file);
        }
    }
}

}  // namespace
}  // namespace tessaro
