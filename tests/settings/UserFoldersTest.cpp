/*
 * Checks how the data folder, settings file, temporary folder, shell folders and computer name are
 * worked out from a program path, an environment and a host name. FakeUser supplies these three
 * through Sources(), so the tests run without touching the real user's environment. Most tests
 * change the fake, take fresh sources and compare the resulting paths, which end in a slash when
 * they name folders. The last test goes through InitUserFolders and reads the values back from the
 * process-wide accessors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "TestSupport.h"
#include "base/Error.h"
#include "base/Format.h"
#include "settings/UserFolders.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using testing::WriteBytes;

// A user with a home in a temporary folder and a program at a path of the test's choosing.
class FakeUser {
  public:
    // TMPDIR points at the home folder so that ComputeUserFolders finds an existing temporary
    // folder; without one it raises. Initializing home_ from dir_ relies on dir_ being declared
    // first.
    explicit FakeUser(std::string exe = "/opt/orvanta/bin/Tessaro") : home_(dir_.path()) {
        env_["HOME"] = home_;
        env_["TMPDIR"] = home_;
        exe_ = std::move(exe);
    }

    // The lookup function owns a copy of the environment, so it stays valid after the fake is gone
    // and does not see later calls of Set or Unset. Call Sources() again after each change.
    FolderSources Sources() const {
        auto env = env_;
        return {exe_,
                [env](const std::string& name) -> std::optional<std::string> {
                    const auto it = env.find(name);
                    // An unset variable gives nullopt, which keeps it distinct from one set to an
                    // empty string.
                    if (it == env.end()) return std::nullopt;
                    return it->second;
                },
                [] { return std::string("host-from-system"); }};
    }

    void Set(const std::string& name, const std::string& value) { env_[name] = value; }
    void Unset(const std::string& name) { env_.erase(name); }
    void SetExe(const std::string& exe) { exe_ = exe; }
    const std::string& Home() const { return home_; }

  private:
    TempDir dir_;
    std::string home_;
    std::string exe_;
    std::map<std::string, std::string> env_;
};

TEST(UserFoldersTest, DataFolderAndSettingsFileFollowTheProgramName) {
    FakeUser user;
    const UserFolderValues v = ComputeUserFolders(user.Sources());
    EXPECT_EQ(v.userDataDir, user.Home() + "/.config/Orvanta/Tessaro/");
    EXPECT_EQ(v.settingsFileName, user.Home() + "/.config/Orvanta/Tessaro/Tessaro.ini");
    EXPECT_EQ(v.programFolder, "/opt/orvanta/bin/");
    EXPECT_TRUE(fs::is_directory(v.userDataDir));
    // The folder is created by the computation, but the settings file is merely named.
    EXPECT_FALSE(fs::exists(v.settingsFileName));
}

TEST(UserFoldersTest, SecondStartFindsTheFolderAndChangesNothing) {
    FakeUser user;
    const UserFolderValues first = ComputeUserFolders(user.Sources());
    // The file is written before the time is taken, because adding an entry changes the folder's
    // modification time.
    WriteBytes(first.settingsFileName, "[Form3]\r\n");
    const auto stamp = fs::last_write_time(first.userDataDir);
    const UserFolderValues second = ComputeUserFolders(user.Sources());
    EXPECT_EQ(second.settingsFileName, first.settingsFileName);
    // The entry count alone would miss a file that was created and removed again; the folder's
    // time can show that.
    EXPECT_EQ(fs::last_write_time(first.userDataDir), stamp);
    EXPECT_EQ(std::distance(fs::directory_iterator(first.userDataDir), {}), 1);
}

struct NameCase {
    const char* exe;
    const char* folderName;
    const char* iniName;
};

class ProgramNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProgramNameTest, FolderDropsAndFileReplacesOnlyTheLastExtension) {
    FakeUser user(GetParam().exe);
    const UserFolderValues v = ComputeUserFolders(user.Sources());
    const std::string base = user.Home() + "/.config/Orvanta/";
    EXPECT_EQ(v.userDataDir, base + GetParam().folderName + "/");
    EXPECT_EQ(v.settingsFileName, base + GetParam().folderName + "/" + GetParam().iniName);
}

// In "/x/a.b.exe" just ".exe" goes, leaving the folder "a.b" and the file "a.b.ini". "/x/a.b"
// loses ".b" in the same way. The dot in "/x.d/Tessaro" belongs to a folder and must not be taken
// for the start of an extension.
INSTANTIATE_TEST_SUITE_P(Names, ProgramNameTest,
                         ::testing::Values(NameCase{"/usr/bin/tessaro", "tessaro", "tessaro.ini"},
                                           NameCase{"/x/a.b.exe", "a.b", "a.b.ini"},
                                           NameCase{"/x/a.b", "a", "a.ini"},
                                           NameCase{"/x.d/Tessaro", "Tessaro", "Tessaro.ini"}));

TEST(UserFoldersTest, RenamedProgramMovesToANewFolderAndLeavesTheOld) {
    FakeUser user;
    const UserFolderValues before = ComputeUserFolders(user.Sources());
    user.SetExe("/opt/orvanta/bin/Mosaik");
    const UserFolderValues after = ComputeUserFolders(user.Sources());
    EXPECT_EQ(after.settingsFileName, user.Home() + "/.config/Orvanta/Mosaik/Mosaik.ini");
    // The old folder must survive, as settings are neither moved nor deleted when the program's
    // name changes.
    EXPECT_TRUE(fs::is_directory(before.userDataDir));
    EXPECT_TRUE(fs::is_directory(after.userDataDir));
}

TEST(UserFoldersTest, ConfigHomeFromTheEnvironmentGetsNoSecondSlash) {
    FakeUser user;
    // The value already ends in a slash, while the default reached through HOME gets one added;
    // both must end in exactly one.
    user.Set("XDG_CONFIG_HOME", user.Home() + "/cfg/");
    EXPECT_EQ(GetSpecialFolder(kCsidlAppData, user.Sources()), user.Home() + "/cfg/");
    EXPECT_EQ(GetUserDataDir(user.Sources()), user.Home() + "/cfg/Orvanta/Tessaro/");
}

TEST(UserFoldersTest, RelativeConfigHomeIsIgnored) {
    FakeUser user;
    // A relative value would make the folder depend on the current directory. The XDG rules call
    // such paths invalid, so the default below HOME is used.
    user.Set("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(GetSpecialFolder(kCsidlAppData, user.Sources()), user.Home() + "/.config/");
}

TEST(UserFoldersTest, WithoutAnyHomeTheDataFolderHangsBelowTheRoot) {
    FakeUser user;
    user.Unset("HOME");
    EXPECT_EQ(GetSpecialFolder(kCsidlAppData, user.Sources()), "");
    // An empty base folder is not an error: the rest of the path is appended to it and so starts
    // at the root. Searching backwards from position 0 can match only at the start, which makes
    // this a prefix check.
    EXPECT_EQ(ComputeUserFolders(user.Sources()).userDataDir.rfind("/Orvanta/Tessaro/", 0), 0u);
}

struct TempCase {
    const char* label;
    std::optional<std::string> tmpdir;    // relative to the fake home; none: unset
    std::optional<std::string> expected;  // relative to the fake home; none: raises
};

class TempFolderTest : public ::testing::TestWithParam<TempCase> {};

TEST_P(TempFolderTest, UsesTmpdirElseTmpAndRaisesWhenMissing) {
    FakeUser user;
    // Every case gets a real folder "t" and a plain file "file"; "/gone" is deliberately never
    // created. This lets the table tell a missing path from one that exists but is no folder.
    fs::create_directory(user.Home() + "/t");
    WriteBytes(user.Home() + "/file", "x");
    if (GetParam().tmpdir) {
        user.Set("TMPDIR",
                 *GetParam().tmpdir == "/tmp" ? "/tmp" : user.Home() + *GetParam().tmpdir);
    } else {
        user.Unset("TMPDIR");
    }
    if (!GetParam().expected) {
        EXPECT_THROW(GetTempFolder(user.Sources()), IoError);
        // The failure belongs to start-up: it ends InitUserFolders too.
        EXPECT_THROW(ComputeUserFolders(user.Sources()), IoError);
        // Going on would dereference an empty optional below.
        return;
    }
    // "/tmp/" is the system's own folder and stands as it is; other expectations lie below the
    // fake home.
    const std::string expected =
        *GetParam().expected == "/tmp/" ? "/tmp/" : user.Home() + *GetParam().expected;
    EXPECT_EQ(GetTempFolder(user.Sources()), expected);
}

// A TMPDIR that is set but unusable raises instead of falling back to /tmp, which serves just the
// unset case.
INSTANTIATE_TEST_SUITE_P(Situations, TempFolderTest,
                         ::testing::Values(TempCase{"set", "/t", "/t/"},
                                           TempCase{"set_with_slash", "/t/", "/t/"},
                                           TempCase{"unset", std::nullopt, "/tmp/"},
                                           TempCase{"missing", "/gone", std::nullopt},
                                           TempCase{"not_a_folder", "/file", std::nullopt}),
                         testing::ByLabel());

TEST(UserFoldersTest, MissingTempFolderMessageNamesTheFolder) {
    FakeUser user;
    user.Set("TMPDIR", user.Home() + "/gone");
    try {
        GetTempFolder(user.Sources());
        // FAIL ends the test by returning, not by throwing, so the handler below does not catch
        // it.
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(user.Home() + "/gone"), std::string::npos);
    }
}

struct FolderCase {
    int csidl;
    const char* expected;  // "~" stands for the fake home; "" for none
};

class SpecialFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SpecialFolderTest, MapsShellFoldersOntoXdgFolders) {
    FakeUser user;
    fs::create_directories(user.Home() + "/.config");
    // The file lies where the default configuration folder is, since XDG_CONFIG_HOME is unset.
    // "$HOMEX/v" begins with the text "$HOME" but names another variable; replacing the bare
    // prefix would wrongly give the home path followed by "X/v". The pictures line ends in a slash
    // that must not be doubled.
    WriteBytes(user.Home() + "/.config/user-dirs.dirs",
               "# written by xdg-user-dirs-update\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_PICTURES_DIR=\"/srv/bilder/\"\n"
               "XDG_MUSIC_DIR=relative\n"
               "XDG_VIDEOS_DIR=\"$HOMEX/v\"\n");
    std::string expected = GetParam().expected;
    if (expected.starts_with('~')) expected = user.Home() + expected.substr(1);
    EXPECT_EQ(GetSpecialFolder(GetParam().csidl, user.Sources()), expected);
}

// Apart from .config the folders are not created below the fake home, so a path is returned
// whether or not it exists. An identifier without a counterpart, even an unknown one such as
// 12345, gives an empty string rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Folders, SpecialFolderTest,
    ::testing::Values(
        FolderCase{kCsidlAppData, "~/.config/"}, FolderCase{kCsidlDesktop, "~/Schreibtisch/"},
        FolderCase{kCsidlDesktopDirectory, "~/Schreibtisch/"},
        FolderCase{kCsidlPersonal, "~/Dokumente/"}, FolderCase{kCsidlMyPictures, "/srv/bilder/"},
        // Unusable lines fall back to the home folder.
        FolderCase{kCsidlMyMusic, "~/"}, FolderCase{kCsidlMyVideo, "~/"},
        FolderCase{kCsidlProfile, "~/"}, FolderCase{kCsidlFonts, "~/.local/share/fonts/"},
        FolderCase{kCsidlPrograms, "~/.local/share/applications/"},
        FolderCase{kCsidlStartup, "~/.config/autostart/"},
        FolderCase{kCsidlInternetCache, "~/.cache/"}, FolderCase{kCsidlProgramFiles, "/opt/"},
        FolderCase{kCsidlSendTo, ""}, FolderCase{kCsidlFavorites, ""}, FolderCase{kCsidlRecent, ""},
        FolderCase{kCsidlWindows, ""}, FolderCase{kCsidlInternet, ""}, FolderCase{12345, ""}));

TEST(UserFoldersTest, DesktopWithoutUserDirsIsBelowHome) {
    FakeUser user;
    // The two fallbacks differ: the desktop gets a folder of its own below home, whereas documents
    // fall back to home itself.
    EXPECT_EQ(GetSpecialFolder(kCsidlDesktop, user.Sources()), user.Home() + "/Desktop/");
    EXPECT_EQ(GetSpecialFolder(kCsidlPersonal, user.Sources()), user.Home() + "/");
}

TEST(UserFoldersTest, ComputerNameFromTheEnvironmentElseTheHost) {
    FakeUser user;
    // The fake environment starts without COMPUTERNAME, so this first result comes from the host
    // function.
    EXPECT_EQ(ComputeUserFolders(user.Sources()).computerName, "host-from-system");
    user.Set("COMPUTERNAME", "Werkbank");
    EXPECT_EQ(ComputeUserFolders(user.Sources()).computerName, "Werkbank");
}

TEST(UserFoldersTest, InitKeepsTheValuesForTheProcess) {
    FakeUser user;
    // The values stay in the process after this test, so other tests must not expect the accessors
    // to be unset.
    InitUserFolders(user.Sources());
    EXPECT_EQ(UserDataDir(), user.Home() + "/.config/Orvanta/Tessaro/");
    EXPECT_EQ(SettingsFileName(), user.Home() + "/.config/Orvanta/Tessaro/Tessaro.ini");
    EXPECT_EQ(UserFolders().temp, user.Home() + "/");
}

}  // namespace
}  // namespace tessaro
