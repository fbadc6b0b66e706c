/*
 * Runs the whole update check against a local test server, with a scripted person in place of the
 * dialogs. A check asks for the version file with HEAD and GET, compares its number with the
 * installed version, asks the person, fetches the archive the same way, and only then lets them
 * choose a file, saves it, opens it and shows the install hint. The tests compare the messages,
 * the server's request log and the files in a temporary folder, so steps that must not happen are
 * noticed as well. Texts, answers, limits and callbacks have to be set before Run, which builds a
 * new check from them. Callbacks reach into the running check to cancel it or to start it again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "support/ScriptedUser.h"
#include "support/TestServer.h"
#include "update/BuildConstants.h"
#include "update/UpdateCheck.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using test::ScriptedUser;
using test::TestServer;
using Event = ScriptedUser::Event;

const std::string kNoNewer(GermanTexts().noNewerVersion);
const std::string kConnectError(GermanTexts().connectError);

// Spells the sentence out instead of filling the program's own text, so a change to the German
// wording or to the number format shows up as a failure. The numbers come in as finished text,
// such as "1,00" and "1,10".
std::string Ask(const char* installed, const char* server) {
    return std::string("Version ") + installed + ", auf dem Server ist " + server +
           ".\rAktualisieren?";
}

std::string InstallHint(const char* installed, const char* server) {
    return std::string("Installierte Version ") + installed + "\rVersion auf dem Server " + server +
           "\rBitte beenden Sie nun zuerst dieses Programm.\r"
           "Danach entpacken Sie nun die Dateien im Zip Archiv in ihr Programmverzeichnis";
}

// Every byte value, runs of zero bytes, and the range 0x80 to 0x9F that code pages map
// differently: any text conversion on the way would change it.
std::string AllByteValues() {
    // Comes to 256 + 64 + 32 + 4 = 356 bytes. The line ends at the close would be changed by a
    // stream opened in text mode on some platforms.
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string(64, '\0');
    for (int i = 0x80; i <= 0x9F; ++i) bytes += static_cast<char>(i);
    bytes += "\r\n\n\r";
    return bytes;
}

// A file that cannot be opened reads as an empty string, so tests that care about a missing file
// look at the folder's listing as well.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The order in which a directory is listed is unspecified, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    return names;
}

bool Opened(const ScriptedUser& user) {
    return std::any_of(user.events.begin(), user.events.end(),
                       [](const Event& e) { return e.kind == Event::kOpen; });
}

bool Chosen(const ScriptedUser& user) {
    return std::any_of(user.events.begin(), user.events.end(),
                       [](const Event& e) { return e.kind == Event::kChoose; });
}

// The bytes so far in a German progress line.
long BytesSoFar(const std::string& line) {
    // Skips the fixed first word and its blank, then reads up to the first character that is no
    // digit: "Heruntergeladen 5 von 200 Bytes" gives 5. The line has to begin with that prefix,
    // since the offset is applied unchecked.
    return std::strtol(line.c_str() + std::string_view("Heruntergeladen ").size(), nullptr, 10);
}

// A version file that announces 1,1 and then takes its time: the trickling server sends a byte
// every 50 ms, so the blanks after the line end keep it going for ten seconds.
const std::string kSlowVersionFile = "1,1\n" + std::string(196, ' ');

// Keeps only the method and the last part of the path, as in "HEAD tessaro.ver". Mode and case
// name differ from test to test and would otherwise have to be repeated in the expected lists.
std::vector<std::string> MethodsAndFiles(const std::vector<test::LoggedRequest>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests)
        out.push_back(r.method + " " + fs::path(r.path).filename().string());
    return out;
}

// Gives each test its own folder on disk and its own case on the shared server. The members below
// are the script: a test sets `user` and `limits`, calls Run and looks at what was recorded.
// `user` keeps its events across runs, so a test with two runs clears them in between.
class UpdateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tessaro-save-" + caseName);
        // Removes what an earlier, interrupted run may have left under the same name; several
        // tests expect the folder to be empty or to hold a single file.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs one check against `site` (default: the case's folder in `mode`) for a program
    // installed as `folder`/Tessaro.exe.
    void Run(FileVersion installed, std::string_view mode = "plain", std::string site = {},
             const DialogTexts& texts = GermanTexts()) {
        RunWith(FixedVersion(installed), mode, std::move(site), texts);
    }
    void RunWith(FixedVersion installed, std::string_view mode = "plain", std::string site = {},
                 const DialogTexts& texts = GermanTexts()) {
        if (site.empty()) site = server.Site(mode, caseName);
        // Kept in the fixture and not only in the parameter, because the check stays alive after
        // this call and some tests use it again.
        version = installed;
        // Stored in the member before Run is called, because callbacks such as onStatus use
        // `check` while Run is still on the stack. The limits are handed over here, so changing
        // them later has no effect on this check.
        check = std::make_unique<UpdateCheck>(
            user, version, texts,
            UpdateSource{(folder / "Tessaro.exe").string(), "tessaro.zip", DownloadBase(site)},
            limits);
        check->Run();
    }

    TestServer& server = TestServer::Shared();
    // Needs `server`, so it must stay declared after it. SetUp builds the folder's name from it.
    const std::string caseName = server.NewCase();
    fs::path folder;
    ScriptedUser user;
    FixedVersion version;
    UpdateLimits limits;
    // Declared last and therefore destroyed first, before the user, version and limits it was
    // built with.
    std::unique_ptr<UpdateCheck> check;
};

// The three outcomes a readable or unreadable version file can lead to.
enum class Says { kNothingNewer, kAsks, kConnectionProblem };

// A type of the same name exists in another test source with other members; the unnamed namespace
// keeps the two apart.
struct VersionFileCase {
    const char* name;
    const char* content;
    FileVersion installed;
    Says says;
    const char* askInstalled;  // numbers in the question
    const char* askServer;
};

class VersionFileCheckTest : public UpdateCheckTest,
                             public ::testing::WithParamInterface<VersionFileCase> {};

TEST_P(VersionFileCheckTest, ComparesTheAnnouncedNumber) {
    const VersionFileCase& c = GetParam();
    server.Put(caseName, "tessaro.ver", c.content);
    // Refusing the update ends the run at the question. That is why only the version file's two
    // requests are expected, even where a different version is found.
    user.answerYes = false;
    Run(c.installed);
    const std::vector<std::string> expected{c.says == Says::kAsks ? Ask(c.askInstalled, c.askServer)
                                            : c.says == Says::kNothingNewer ? kNoNewer
                                                                            : kConnectError};
    EXPECT_EQ(user.Messages(), expected);
    // HEAD and GET are both expected for every content, the empty one included: whether the file
    // holds a number is decided only after it has been fetched.
    EXPECT_EQ(MethodsAndFiles(server.Requests(caseName)),
              (std::vector<std::string>{"HEAD tessaro.ver", "GET tessaro.ver"}));
}

// A version file without a number says nothing about the server's version: it is a connection
// problem, never "no newer version".
INSTANTIATE_TEST_SUITE_P(
    Contents, VersionFileCheckTest,
    ::testing::Values(
        VersionFileCase{"Higher", "1,1", {1, 0, 0, 0}, Says::kAsks, "1,00", "1,10"},
        VersionFileCase{"EqualWithLineEnd", "1,0\r\n", {1, 0, 0, 0}, Says::kNothingNewer, "", ""},
        VersionFileCase{"EqualTwoDecimals", "1,00", {1, 0, 0, 0}, Says::kNothingNewer, "", ""},
        VersionFileCase{"PointEndsTheNumber", "1.1", {1, 0, 0, 0}, Says::kNothingNewer, "", ""},
        VersionFileCase{"ByteOrderMark",
                        "\xEF\xBB\xBF"
                        "1,1",
                        {1, 0, 0, 0},
                        Says::kConnectionProblem,
                        "",
                        ""},
        VersionFileCase{"LeadingBlank", " 1,1", {1, 0, 0, 0}, Says::kConnectionProblem, "", ""},
        VersionFileCase{"LeadingLetter", "v1,1", {1, 0, 0, 0}, Says::kConnectionProblem, "", ""},
        VersionFileCase{
            "TwoCommasTogether", "1,,1", {1, 0, 0, 0}, Says::kConnectionProblem, "", ""},
        VersionFileCase{"TwoCommas", "1,1,1", {1, 0, 0, 0}, Says::kConnectionProblem, "", ""},
        VersionFileCase{"Empty", "", {1, 0, 0, 0}, Says::kConnectionProblem, "", ""},
        VersionFileCase{"HtmlErrorPage",
                        "<html>Service Unavailable</html>",
                        {1, 0, 0, 0},
                        Says::kConnectionProblem,
                        "",
                        ""},
        VersionFileCase{"LoneComma", ",", {1, 0, 0, 0}, Says::kAsks, "1,00", "0,00"},
        VersionFileCase{"LowerCounts", "0,9", {1, 0, 0, 0}, Says::kAsks, "1,00", "0,90"},
        VersionFileCase{"FractionOnly", ",5", {1, 0, 0, 0}, Says::kAsks, "1,00", "0,50"},
        VersionFileCase{"WholeOnly", "2,", {1, 0, 0, 0}, Says::kAsks, "1,00", "2,00"},
        VersionFileCase{"TextAfterNumber", "1,2 beta\n", {1, 0, 0, 0}, Says::kAsks, "1,00", "1,20"},
        // Installed 1.12 is 2.2, the number the server writes for 2.2.
        VersionFileCase{"CarriedMinor", "2,2", {1, 12, 0, 0}, Says::kNothingNewer, "", ""},
        VersionFileCase{"InstalledFirst", "1,1", {2, 3, 0, 0}, Says::kAsks, "2,30", "1,10"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(UpdateCheckTest, EnglishTextsUseThePersonsSeparator) {
    server.Put(caseName, "tessaro.ver", "1,1");
    user.answerYes = false;
    // The decimal separator belongs to the person's settings, not to the language of the texts, so
    // it is set separately.
    user.separator = ".";
    Run({1, 0, 0, 0}, "plain", {}, EnglishTexts());
    EXPECT_EQ(user.Messages(),
              std::vector<std::string>{"Version 1.00, on the Server you find 1.10.\r"
                                       "do you want to upgrade?"});

    // Replaces the version file for the second run. The recorded events have to go as well, since
    // Messages would otherwise still contain the first question.
    server.Put(caseName, "tessaro.ver", "1,0");
    user.events.clear();
    Run({1, 0, 0, 0}, "plain", {}, EnglishTexts());
    EXPECT_EQ(user.Messages(), std::vector<std::string>{"You have the actual version installed!"});
}

TEST_F(UpdateCheckTest, DownloadSavesTheArchiveByteForByteAndOpensIt) {
    const std::string archive = AllByteValues();
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", archive);
    // A name with another suffix is chosen on purpose: the file is expected as update.zip, and
    // nothing may appear under the typed name.
    user.chosenFile = (folder / "update.exe").string();
    Run({1, 0, 0, 0});

    const std::string saved = (folder / "update.zip").string();
    // The order matters: question, save dialog, opening the archive, then the hint. ASSERT is used
    // because the lines below index into the list.
    ASSERT_EQ(user.events.size(), 4u);
    EXPECT_EQ(user.events[0].text, Ask("1,00", "1,10"));
    EXPECT_EQ(user.events[1].kind, Event::kChoose);
    EXPECT_EQ(user.events[2].kind, Event::kOpen);
    EXPECT_EQ(user.events[2].text, saved);
    EXPECT_EQ(user.events[3].kind, Event::kInform);
    EXPECT_EQ(user.events[3].text, InstallHint("1,00", "1,10"));

    EXPECT_EQ(ReadFile(saved), archive);
    // Also shows that no temporary file is left beside the archive.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"update.zip"});

    ASSERT_TRUE(user.saveRequest.has_value());
    EXPECT_EQ(user.saveRequest->filter, "Alles (*.*)|*.*");
    EXPECT_EQ(user.saveRequest->defaultSuffix, "zip");
    EXPECT_EQ(user.saveRequest->folder, folder.string());
    // The proposed name follows the installed program, Tessaro.exe, with its suffix exchanged, and
    // not the name on the server, which is written in lower case.
    EXPECT_EQ(user.saveRequest->proposedName, (folder / "Tessaro.zip").string());

    EXPECT_EQ(MethodsAndFiles(server.Requests(caseName)),
              (std::vector<std::string>{"HEAD tessaro.ver", "GET tessaro.ver", "HEAD tessaro.zip",
                                        "GET tessaro.zip"}));
    // After the run this is still the length from the last announcement, the archive's 356 bytes,
    // no longer the 3 of the version file.
    EXPECT_EQ(check->AnnouncedLength(), static_cast<std::int32_t>(archive.size()));
    const std::string lastProgress = "Heruntergeladen " + std::to_string(archive.size()) + " von " +
                                     std::to_string(archive.size()) + " Bytes";
    // The line is searched for instead of being expected last, so the check stays free to show
    // further status lines after it.
    EXPECT_NE(std::find(user.statusLines.begin(), user.statusLines.end(), lastProgress),
              user.statusLines.end());
}

// Without an announced length the total is shown as -1 as it stands, and the archive is still
// accepted and saved whole.
TEST_F(UpdateCheckTest, ProgressShowsMinusOneWithoutAnnouncedLength) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", AllByteValues());
    user.chosenFile = (folder / "update").string();
    Run({1, 0, 0, 0}, "nolength");

    EXPECT_EQ(check->AnnouncedLength(), -1);
    EXPECT_EQ(ReadFile(folder / "update.zip"), AllByteValues());
    const std::string lastProgress =
        "Heruntergeladen " + std::to_string(AllByteValues().size()) + " von -1 Bytes";
    EXPECT_NE(std::find(user.statusLines.begin(), user.statusLines.end(), lastProgress),
              user.statusLines.end());
}

struct SaveNameCase {
    const char* typed;
    const char* saved;
    bool exists;  // a longer file of that name is there before
};

class SaveNameTest : public UpdateCheckTest, public ::testing::WithParamInterface<SaveNameCase> {};

// The folder must hold just the one file with the .zip name, so neither the typed name nor a
// leftover passes.
TEST_P(SaveNameTest, SavedUnderTheNameWithZip) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", "PK\x03\x04");
    // The old file has 1000 bytes and the new one 4, so overwriting only the beginning would leave
    // a visible tail. The stream is a temporary and is closed at the end of the statement, before
    // the check runs.
    if (GetParam().exists) std::ofstream(folder / GetParam().saved) << std::string(1000, 'o');
    user.chosenFile = (folder / GetParam().typed).string();
    Run({1, 0, 0, 0});
    EXPECT_EQ(ReadFile(folder / GetParam().saved), "PK\x03\x04");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{GetParam().saved});
    EXPECT_EQ(user.Messages().back(), InstallHint("1,00", "1,10"));
}

// Only the last suffix is exchanged, so my.tool.exe becomes my.tool.zip. A missing suffix is
// added, and the rest of the name keeps its case, as in Update.zip.
INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest,
                         ::testing::Values(SaveNameCase{"update.exe", "update.zip", false},
                                           SaveNameCase{"update", "update.zip", false},
                                           SaveNameCase{"update.zip", "update.zip", false},
                                           SaveNameCase{"my.tool.exe", "my.tool.zip", false},
                                           SaveNameCase{"Update.EXE", "Update.zip", false},
                                           SaveNameCase{"update.exe", "update.zip", true}));

TEST_F(UpdateCheckTest, CancellingTheSaveDialogEndsSilently) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", "PK");
    // An empty choice stands for the dialog being cancelled. The archive has been fetched by then,
    // but it is dropped without a hint or an error.
    user.chosenFile.reset();
    Run({1, 0, 0, 0});
    ASSERT_EQ(user.events.size(), 2u);
    EXPECT_EQ(user.events[0].kind, Event::kAsk);
    EXPECT_EQ(user.events[1].kind, Event::kChoose);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(UpdateCheckTest, DesktopThatCannotOpenTheArchiveIsToldThenTheHintFollows) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", "PK");
    user.chosenFile = (folder / "u.zip").string();
    user.openSucceeds = false;
    Run({1, 0, 0, 0});
    // A failure to open comes after saving, so it does not undo it: the archive stays on disk and
    // the hint still tells the person what to do with it by hand.
    EXPECT_EQ(user.Messages(),
              (std::vector<std::string>{Ask("1,00", "1,10"), std::string(GermanTexts().unzipFailed),
                                        InstallHint("1,00", "1,10")}));
    EXPECT_EQ(ReadFile(folder / "u.zip"), "PK");
}

TEST_F(UpdateCheckTest, FileThatCannotBeCreatedIsASaveProblem) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", "PK");
    // The folder in between does not exist, so creating the file fails with ENOENT. The message is
    // expected to carry the full path and the system's own text for that error, and no hint
    // follows.
    user.chosenFile = (folder / "no-such-folder" / "u.zip").string();
    Run({1, 0, 0, 0});
    EXPECT_EQ(user.Messages(),
              (std::vector<std::string>{Ask("1,00", "1,10"),
                                        "Problem beim Speichern der Datei\r" + *user.chosenFile +
                                            ": " + std::generic_category().message(ENOENT)}));
    EXPECT_FALSE(Opened(user));
}

TEST_F(UpdateCheckTest, WithoutVersionInformationTheCheckEndsQuietly) {
    server.Put(caseName, "tessaro.ver", "1,1");
    // A default FixedVersion stands for a program without version information.
    RunWith(FixedVersion());
    EXPECT_TRUE(user.events.empty());
    // The server is asked first; only then does the missing version end the check.
    EXPECT_EQ(server.Requests(caseName).size(), 2u);
}

TEST_F(UpdateCheckTest, SecondCheckCannotStartWhileOneRuns) {
    server.Put(caseName, "tessaro.ver", "1,0");
    int nested = 0;
    // Status lines are reported from inside Run, so this calls Run on a check that is already
    // running. The call must return without doing anything; if it started a check, that one would
    // report status too and nest without end. The message and the two requests at the end belong
    // to the outer run alone.
    user.onStatus = [&] {
        ++nested;
        EXPECT_TRUE(check->Running());
        check->Run();
    };
    Run({1, 0, 0, 0});
    EXPECT_GT(nested, 0);
    EXPECT_FALSE(check->Running());
    EXPECT_EQ(user.Messages(), std::vector<std::string>{kNoNewer});
    EXPECT_EQ(server.Requests(caseName).size(), 2u);
}

// Everything that keeps the server's number from being read, and everything that keeps the whole
// archive from being fetched, is one "connection" message; nothing is saved or opened then.
enum class Site { kCase, kClosedPort, kPlainHttpElsewhere };

// `messages` and `requests` are complete lists in order, so an extra question or request fails the
// test as surely as a missing one.
struct FailureCase {
    const char* name;
    const char* mode;
    Site site;
    const char* versionFile;  // null: none on the server
    const char* archive;      // null: none on the server
    FileVersion installed;
    std::vector<std::string> messages;
    std::vector<std::string> requests;
};

class ServerFailureTest : public UpdateCheckTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ServerFailureTest, ReportsTheConnectionAndSavesNothing) {
    const FailureCase& c = GetParam();
    if (c.versionFile != nullptr) server.Put(caseName, "tessaro.ver", c.versionFile);
    if (c.archive != nullptr) server.Put(caseName, "tessaro.zip", c.archive);
    // A file is offered although the dialog should not appear: if it did, the archive would land
    // in the folder and the checks below would notice.
    user.chosenFile = (folder / "u.zip").string();
    // Left empty for Site::kCase, which makes RunWith use this case's folder on the test server.
    std::string site;
    if (c.site == Site::kClosedPort) {
        site = "http://127.0.0.1:" + std::to_string(test::ClosedPort());
    } else if (c.site == Site::kPlainHttpElsewhere) {
        site = "http://192.0.2.1";  // never contacted: plain http leaves this machine only as https
    }
    Run(c.installed, c.mode, site);
    EXPECT_EQ(user.Messages(), c.messages);
    // For the two other sites the test server sees nothing, so the expected list is empty there.
    EXPECT_EQ(MethodsAndFiles(server.Requests(caseName)), c.requests);
    EXPECT_FALSE(Chosen(user));
    EXPECT_FALSE(Opened(user));
    EXPECT_TRUE(fs::is_empty(folder));
}

const std::vector<std::string> kVersionHeadOnly{"HEAD tessaro.ver"};
const std::vector<std::string> kVersionFile{"HEAD tessaro.ver", "GET tessaro.ver"};
const std::vector<std::string> kEverything{"HEAD tessaro.ver", "GET tessaro.ver",
                                           "HEAD tessaro.zip", "GET tessaro.zip"};
// Long enough that half of it is something.
const std::string kArchiveBytes = "PK\x03\x04" + std::string(996, 'Z');
// Points into the constant above, which lives as long as the program. The archive contains no zero
// byte, so its 1000 bytes survive being passed as a C string.
const char* const kArchive = kArchiveBytes.c_str();

// The request lists stop at the first failure: a refused HEAD is not followed by a GET. In the
// modes redirect, cut and cutquiet the version file still arrives in order and only the archive
// suffers, so the question is asked before the connection message. An archive of zero bytes counts
// as a failure even though the transfer itself is complete. HeadRefused has equal versions, so the
// answer "no newer version" would give away that the file was read after all.
INSTANTIATE_TEST_SUITE_P(
    Failures, ServerFailureTest,
    ::testing::Values(
        // The version file cannot be had: whatever the installed version, no question follows.
        FailureCase{"NoVersionFileSameVersion",
                    "plain",
                    Site::kCase,
                    nullptr,
                    nullptr,
                    {1, 0, 0, 0},
                    {kConnectError},
                    kVersionHeadOnly},
        FailureCase{"NothingOnTheServer",
                    "plain",
                    Site::kCase,
                    nullptr,
                    nullptr,
                    {1, 1, 0, 0},
                    {kConnectError},
                    kVersionHeadOnly},
        FailureCase{"ServerBusy",
                    "busy",
                    Site::kCase,
                    "1,0",
                    kArchive,
                    {1, 0, 0, 0},
                    {kConnectError},
                    kVersionHeadOnly},
        FailureCase{"HeadRefused",
                    "nohead",
                    Site::kCase,
                    "1,1",
                    kArchive,
                    {1, 1, 0, 0},
                    {kConnectError},
                    kVersionHeadOnly},
        FailureCase{"NobodyListening",
                    "plain",
                    Site::kClosedPort,
                    nullptr,
                    nullptr,
                    {1, 0, 0, 0},
                    {kConnectError},
                    {}},
        FailureCase{"PlainHttpToAnotherHost",
                    "plain",
                    Site::kPlainHttpElsewhere,
                    nullptr,
                    nullptr,
                    {1, 0, 0, 0},
                    {kConnectError},
                    {}},
        // The archive cannot be had whole.
        FailureCase{"ArchiveMissing",
                    "plain",
                    Site::kCase,
                    "1,1",
                    nullptr,
                    {1, 0, 0, 0},
                    {Ask("1,00", "1,10"), kConnectError},
                    {"HEAD tessaro.ver", "GET tessaro.ver", "HEAD tessaro.zip"}},
        FailureCase{"ArchiveRedirected",
                    "redirect",
                    Site::kCase,
                    "1,1",
                    kArchive,
                    {1, 0, 0, 0},
                    {Ask("1,00", "1,10"), kConnectError},
                    {"HEAD tessaro.ver", "GET tessaro.ver", "HEAD tessaro.zip"}},
        FailureCase{"ArchiveCutBeforeItsLength",
                    "cut",
                    Site::kCase,
                    "1,1",
                    kArchive,
                    {1, 0, 0, 0},
                    {Ask("1,00", "1,10"), kConnectError},
                    kEverything},
        // Without a length in the GET response only the HEAD response's tells a cut body.
        FailureCase{"ArchiveCutWithoutLength",
                    "cutquiet",
                    Site::kCase,
                    "1,1",
                    kArchive,
                    {1, 0, 0, 0},
                    {Ask("1,00", "1,10"), kConnectError},
                    kEverything},
        FailureCase{"ArchiveEmpty",
                    "plain",
                    Site::kCase,
                    "1,1",
                    "",
                    {1, 0, 0, 0},
                    {Ask("1,00", "1,10"), kConnectError},
                    kEverything},
        FailureCase{"ArchiveEmptyWithoutLength",
                    "nolength",
                    Site::kCase,
                    "1,1",
                    "",
                    {1, 0, 0, 0},
                    {Ask("1,00", "1,10"), kConnectError},
                    kEverything}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(UpdateCheckTest, VersionCheckHasATimeLimit) {
    server.Put(caseName, "tessaro.ver", kSlowVersionFile);
    // At one byte every 50 ms the number itself is there after about 150 ms, while the whole file
    // needs ten seconds. The limit falls in between, so a version file that has only partly
    // arrived must not be used.
    limits.versionCheck = std::chrono::milliseconds(300);
    Run({1, 0, 0, 0}, "trickle");
    EXPECT_EQ(user.Messages(), std::vector<std::string>{kConnectError});
}

TEST_F(UpdateCheckTest, ArchiveThatDoesNotKeepMovingIsAbandoned) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", std::string(200, 'Z'));  // 20 bytes a second
    // The version file has three bytes and is through in a fraction of a second even at this pace.
    // The archive stays below 1000 bytes a second for a whole second and is given up.
    limits.archiveMinBytesPerSecond = 1000;
    limits.archiveSlowSeconds = 1;
    user.chosenFile = (folder / "u.zip").string();
    Run({1, 0, 0, 0}, "trickle");
    EXPECT_EQ(user.Messages(), (std::vector<std::string>{Ask("1,00", "1,10"), kConnectError}));
    EXPECT_FALSE(Chosen(user));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(UpdateCheckTest, CancelDuringTheVersionCheckEndsSilently) {
    server.Put(caseName, "tessaro.ver", kSlowVersionFile);
    // The version file is 4 + 196 = 200 bytes long, and from the fifth byte on its number and line
    // end have arrived. Cancelling then shows that a number already received leads to no question.
    user.onStatus = [&] {
        if (check->AnnouncedLength() == 200 && BytesSoFar(user.statusLines.back()) >= 5)
            check->Cancel();
    };
    Run({1, 0, 0, 0}, "trickle");
    EXPECT_TRUE(user.events.empty());
    EXPECT_FALSE(check->Running());
    EXPECT_EQ(MethodsAndFiles(server.Requests(caseName)), kVersionFile);
}

TEST_F(UpdateCheckTest, CancelDuringTheDownloadSavesAndOpensNothing) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", std::string(200, 'Z'));
    user.chosenFile = (folder / "u.zip").string();
    // A few bytes into the archive, as a closed window would.
    user.onStatus = [&] {
        // Status is also reported for the version file, but that is only 3 bytes long here.
        // Waiting for an announced length of 200 therefore makes sure that the cancel hits the
        // archive and not the version check.
        if (check->AnnouncedLength() == 200 && BytesSoFar(user.statusLines.back()) >= 5)
            check->Cancel();
    };
    Run({1, 0, 0, 0}, "trickle");
    // Only the question from before the download remains. A connection message here would mean
    // that the cancel was treated as a failed transfer.
    EXPECT_EQ(user.Messages(), std::vector<std::string>{Ask("1,00", "1,10")});
    EXPECT_FALSE(Chosen(user));
    EXPECT_FALSE(Opened(user));
    EXPECT_TRUE(fs::is_empty(folder));

    // The next check runs as usual.
    server.Put(caseName, "tessaro.ver", "1,0");
    // The callback has to go before the next run, or it would stay active in a check that is meant
    // to finish.
    user.onStatus = nullptr;
    user.events.clear();
    Run({1, 0, 0, 0}, "plain");
    EXPECT_EQ(user.Messages(), std::vector<std::string>{kNoNewer});
}

// Closing Info or the main window while the save dialog is open stops the check: the file the
// dialog then gives is neither saved nor opened, and nothing more is said.
TEST_F(UpdateCheckTest, CancelWhileTheSaveDialogIsOpenSavesAndOpensNothing) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", "PK");
    user.chosenFile = (folder / "u.zip").string();
    // Called while the dialog is open; the dialog still returns the chosen file afterwards, so the
    // check has to notice the cancel after the dialog and before saving.
    user.onChoose = [&] { check->Cancel(); };
    Run({1, 0, 0, 0});
    ASSERT_EQ(user.events.size(), 2u);
    EXPECT_EQ(user.events[0].kind, Event::kAsk);
    EXPECT_EQ(user.events[1].kind, Event::kChoose);
    EXPECT_FALSE(check->Running());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(UpdateCheckTest, CancelWithoutARunningCheckChangesNothing) {
    server.Put(caseName, "tessaro.ver", "1,0");
    Run({1, 0, 0, 0});
    check->Cancel();
    user.events.clear();
    // Runs the same object again instead of building a new one through the fixture's Run, since
    // only that shows whether the earlier Cancel was remembered.
    check->Run();
    EXPECT_EQ(user.Messages(), std::vector<std::string>{kNoNewer});
}

TEST_F(UpdateCheckTest, ProgressShowsLengthsBeyondFourGibibytes) {
    server.Put(caseName, "tessaro.ver", "1,0");
    Run({1, 0, 0, 0}, "huge");
    EXPECT_EQ(check->AnnouncedLength(), std::int64_t{5} << 30);
    // The HEAD answer announces 5 GiB while the file has three bytes, and the check still finishes
    // normally. So for the version file a body shorter than announced is no error, unlike for the
    // archive.
    EXPECT_EQ(user.statusLines.back(), "Heruntergeladen 3 von 5368709120 Bytes");
    EXPECT_EQ(user.Messages(), std::vector<std::string>{kNoNewer});
}

// Lowers the largest file this process may write, so that a write fails part-way as on a full
// disk; also for root, which a read-only folder would not stop.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, not just for the check, so an object of this type
    // should live only as long as the write it is meant to stop.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default this signal ends the process, so it has to be ignored before the limit goes
        // down.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit lowered = saved_;
        // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so the destructor could not restore that one.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit is back before the signal gets its old handling, so
        // no write in between can end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    // A copy would put back the old limit when it is destroyed, while the first object still
    // relies on the lowered one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

TEST_F(UpdateCheckTest, FailedWriteKeepsTheExistingFileAndSaysWhy) {
    const std::string old = "the archive saved last time";
    std::ofstream(folder / "u.zip", std::ios::binary) << old;
    server.Put(caseName, "tessaro.ver", "1,1");
    // 100 KiB against a limit of 10 KiB: creating a file and the first writes succeed, and the
    // failure comes in the middle.
    server.Put(caseName, "tessaro.zip", std::string(100 * 1024, 'Z'));
    user.chosenFile = (folder / "u.zip").string();
    {
        // The inner block lifts the limit again before the results are read and compared.
        const FileSizeLimit limit(10 * 1024);
        Run({1, 0, 0, 0});
    }
    const std::string path = (folder / "u.zip").string();
    EXPECT_EQ(user.Messages(),
              (std::vector<std::string>{Ask("1,00", "1,10"),
                                        "Problem beim Speichern der Datei\r" + path + ": " +
                                            std::generic_category().message(EFBIG)}));
    EXPECT_FALSE(Opened(user));
    // The old archive must survive whole, so the new bytes may not be written straight over it;
    // the listing below also requires that the partly written data is cleaned away.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"u.zip"});
}

TEST_F(UpdateCheckTest, FailedWriteIsToldInEnglish) {
    server.Put(caseName, "tessaro.ver", "1,1");
    server.Put(caseName, "tessaro.zip", "PK");
    user.chosenFile = (folder / "no-such-folder" / "u.zip").string();
    user.separator = ".";
    Run({1, 0, 0, 0}, "plain", {}, EnglishTexts());
    ASSERT_EQ(user.Messages().size(), 2u);
    // Only the sentence in front changes with the language. The path and the system's error text
    // are put after it in the same form as in German.
    EXPECT_EQ(user.Messages()[1], "Error when saving the file!\r" + *user.chosenFile + ": " +
                                      std::generic_category().message(ENOENT));
    EXPECT_FALSE(Opened(user));
}

}  // namespace
}  // namespace tessaro
