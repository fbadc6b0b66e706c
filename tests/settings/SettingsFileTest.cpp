/*
 * Checks the settings file together with its backup. OpenSettingsForRestore takes the file as
 * sound only if WroteSuccesful in [Check] reads as a non-zero integer; it then copies the file
 * over the backup, otherwise an existing backup over the file, and returns the settings read.
 * OpenSettingsForSave returns an IniFile already stamped with its markers, to which the caller
 * adds entries. File contents are compared whole, so a copy has to match to the byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "TestSupport.h"
#include "base/Paths.h"
#include "settings/SettingsFile.h"

namespace tessaro {
namespace {

using test::TempDir;
using testing::ReadBytes;
using testing::WriteBytes;

// Dots in folder names do not count, nor do earlier ones in the file name. A name without an
// extension gets .bak appended.
TEST(SettingsFileTest, BackupReplacesOnlyTheLastExtension) {
    EXPECT_EQ(BackupPathFor("/h/.config/Orvanta/Tessaro/Tessaro.ini"),
              "/h/.config/Orvanta/Tessaro/Tessaro.bak");
    EXPECT_EQ(BackupPathFor("/h/a.b/a.b.ini"), "/h/a.b/a.b.bak");
    EXPECT_EQ(BackupPathFor("/h/x/tessaro"), "/h/x/tessaro.bak");
}

// The fixtures hold different widths, 120 here, 90 in kBackup and 100 in the damaged ones, so a
// single read of Breite tells which copy was used.
const std::string kSound =
    "[Form3]\r\nSektionVorhanden=1\r\nBreite=120\r\n\r\n[Check]\r\nWroteSuccesful=1\r\n\r\n";
const std::string kBackup =
    "[Form3]\r\nSektionVorhanden=1\r\nBreite=90\r\n\r\n[Check]\r\nWroteSuccesful=1\r\n\r\n";
const std::string kCutShort = "[Form3]\r\nSektionVorhanden=1\r\nBreite=100\r\n";

std::string WithMarker(const std::string& marker) {
    return "[Form3]\r\nSektionVorhanden=1\r\nBreite=100\r\n\r\n[Check]\r\nWroteSuccesful=" +
           marker + "\r\n\r\n";
}

// An empty string means a file without bytes, which is not the same as no file: both are restored
// from a backup, but the checks keep them apart.
struct RestoreCase {
    const char* label;
    std::optional<std::string> settings;  // file contents at start, none: no file
    std::optional<std::string> backup;
    const char* widthRead;  // Form3/Breite as the restore sees it
    std::optional<std::string> settingsAfter;
    std::optional<std::string> backupAfter;
};

class RestoreProtocolTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreProtocolTest, ReadsTheSoundCopyAndRefreshesTheOther) {
    const RestoreCase& c = GetParam();
    TempDir dir;
    const std::string settings = dir / "Tessaro.ini";
    const std::string backup = dir / "Tessaro.bak";
    if (c.settings) WriteBytes(settings, *c.settings);
    if (c.backup) WriteBytes(backup, *c.backup);

    // The copying between the two files happens in this call, so the folder is looked at only
    // afterwards.
    const IniFile ini = OpenSettingsForRestore(settings);

    EXPECT_EQ(ini.ReadString("Form3", "Breite", "none"), c.widthRead);
    auto contents = [](const std::string& file) -> std::optional<std::string> {
        if (!std::filesystem::exists(file)) return std::nullopt;
        return ReadBytes(file);
    };
    EXPECT_EQ(contents(settings), c.settingsAfter);
    EXPECT_EQ(contents(backup), c.backupAfter);
    // Nothing else appears in the folder (no leftovers of the copies).
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    // With both files expected this is 2; on a first run it is 0, so the restore must not create a
    // file from nothing.
    EXPECT_EQ(entries, (c.settingsAfter ? 1 : 0) + (c.backupAfter ? 1 : 0));
}

// An unsound file must not replace the backup: WithMarker("0") with kBackup leaves kBackup in both
// places and reads 90. Without a backup the cut file is read as it stands, 100, and no backup is
// made from it. "yes" and an empty marker are not integers and so count as damage.
INSTANTIATE_TEST_SUITE_P(
    Situations, RestoreProtocolTest,
    ::testing::Values(
        RestoreCase{"sound_file_makes_backup", kSound, std::nullopt, "120", kSound, kSound},
        RestoreCase{"sound_file_refreshes_backup", kSound, kBackup, "120", kSound, kSound},
        RestoreCase{"hex_marker_is_sound", WithMarker("0x1"), kBackup, "100", WithMarker("0x1"),
                    WithMarker("0x1")},
        // Any non-zero marker counts, not only positive ones.
        RestoreCase{"negative_marker_is_sound", WithMarker("-1"), kBackup, "100", WithMarker("-1"),
                    WithMarker("-1")},
        RestoreCase{"cut_short_restored_from_backup", kCutShort, kBackup, "90", kBackup, kBackup},
        RestoreCase{"cut_short_without_backup_read_as_is", kCutShort, std::nullopt, "100",
                    kCutShort, std::nullopt},
        RestoreCase{"marker_zero_is_damaged", WithMarker("0"), kBackup, "90", kBackup, kBackup},
        RestoreCase{"marker_yes_is_damaged", WithMarker("yes"), kBackup, "90", kBackup, kBackup},
        RestoreCase{"marker_empty_is_damaged", WithMarker(""), kBackup, "90", kBackup, kBackup},
        RestoreCase{"empty_file_is_damaged", std::string(), kBackup, "90", kBackup, kBackup},
        RestoreCase{"no_file_but_backup", std::nullopt, kBackup, "90", kBackup, kBackup},
        RestoreCase{"first_run", std::nullopt, std::nullopt, "none", std::nullopt, std::nullopt}),
    testing::ByLabel());

// The window's section is created ahead of [Check], so in a new file the success marker comes
// last, and a file that breaks off earlier lacks it.
TEST(SettingsFileTest, SaveStampsANewFileWindowSectionFirst) {
    TempDir dir;
    IniFile ini = OpenSettingsForSave(dir / "s.ini", "Form3");
    ini.WriteString("Form3", "Breite", "80");
    EXPECT_EQ(ini.ToBytes(),
              "[Form3]\r\nSektionVorhanden=1\r\nBreite=80\r\n\r\n"
              "[Check]\r\nWroteSuccesful=1\r\n\r\n");
}

// Stamping works in place: WroteSuccesful goes from 0 to 1 where it stands, and SektionVorhanden,
// new to this section, lands after Breite. "Form3" finds [form3], so no second section appears.
TEST(SettingsFileTest, SaveKeepsTheOrderOfAnExistingFile) {
    TempDir dir;
    const std::string file = dir / "s.ini";
    WriteBytes(file, "[Check]\r\nWroteSuccesful=0\r\n[Other]\r\nk=v\r\n[form3]\r\nBreite=5\r\n");
    IniFile ini = OpenSettingsForSave(file, "Form3");
    ini.WriteString("Form3", "Breite", "80");
    EXPECT_EQ(ini.ToBytes(),
              "[Check]\r\nWroteSuccesful=1\r\n\r\n[Other]\r\nk=v\r\n\r\n"
              "[form3]\r\nBreite=80\r\nSektionVorhanden=1\r\n\r\n");
}

}  // namespace
}  // namespace tessaro
