/*
 * Carries one update check from the version question to the installation hint, all in one blocking
 * call of Run. ServerNumber supplies the number to compare with the installed one; when the person
 * agrees, DownloadAndInstall fetches the archive, saves it and opens it. Both use one HttpClient,
 * whose progress calls let window events through by way of ShowStatus. Run and Cancel can
 * therefore be entered again mid-transfer: running_ turns a second Run away, and cancelled_ is
 * tested after transfers and questions.
 */
#include "update/UpdateCheck.h"

#include <exception>
#include <filesystem>

#include "base/Paths.h"
#include "update/ArchiveFile.h"
#include "update/HttpClient.h"
#include "update/UpdateUrls.h"
#include "update/VersionFile.h"

namespace tessaro {
namespace {

// Clears the flag on each way out of Run, exceptions included; a flag left set would block later
// checks.
class RunningFlag {
  public:
    explicit RunningFlag(bool& running) : running_(running) { running_ = true; }
    ~RunningFlag() { running_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& running_;
};

// The deadline is a fixed moment, so requests under the same limits share it: of 30 s, a HEAD that
// takes 12 s leaves 18 s for the GET.
TransferLimits Within(std::chrono::milliseconds time) {
    TransferLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + time;
    return limits;
}

}  // namespace

UpdateCheck::UpdateCheck(UpdateUser& user, const VersionSource& version, const DialogTexts& texts,
                         UpdateSource source, UpdateLimits limits)
    : user_(user), version_(version), texts_(texts), source_(std::move(source)), limits_(limits) {}

UpdateCheck::~UpdateCheck() = default;

// Made on first use and kept for later checks. The handler captures this, which holds because the
// client is owned here and UpdateCheck cannot be copied or moved.
HttpClient& UpdateCheck::Http() {
    if (!http_) {
        http_ = std::make_unique<HttpClient>();
        http_->SetProgressHandler(
            [this](std::int64_t transferred) { OnTransferProgress(transferred); });
    }
    return *http_;
}

void UpdateCheck::OnTransferProgress(std::int64_t transferred) {
    user_.ShowStatus(
        FillNumbers(texts_.progress, {FormatWhole(transferred), FormatWhole(announcedLength_)}));
}

std::string UpdateCheck::Numbers(std::string_view pattern, double installed, double server) const {
    const std::string separator = user_.DecimalSeparator();
    return FillNumbers(pattern,
                       {FormatFixed2(installed, separator), FormatFixed2(server, separator)});
}

void UpdateCheck::Cancel() {
    if (!running_) return;
    // Covers a cancel while a question or dialog is open, when the client has no request to end.
    cancelled_ = true;
    if (http_) http_->Cancel();
}

void UpdateCheck::Run() {
    if (running_) return;
    const RunningFlag flag(running_);
    cancelled_ = false;

    const std::optional<double> server = ServerNumber();
    // Must come before the test for a number: a cancelled request also yields none and would be
    // reported as a connection problem.
    if (cancelled_) return;
    // Taking an unanswered question for the installed version would tell the person they are up
    // to date when nobody has said so.
    if (!server) {
        user_.Inform(std::string(texts_.connectError));
        return;
    }
    double installed = 0;
    if (!GetVersionNumber(installed, version_)) return;
    if (installed == *server) {
        user_.Inform(std::string(texts_.noNewerVersion));
        return;
    }
    // A lower number on the server counts too: it may be a withdrawn release.
    if (!user_.Ask(Numbers(texts_.askUpdate, installed, *server)) || cancelled_) return;
    DownloadAndInstall(installed, *server);
}

// No value when the server cannot be asked, refuses, takes too long or sends no number.
std::optional<double> UpdateCheck::ServerNumber() {
    try {
        const std::string url = VersionFileUrl(source_.downloadBase, source_.archiveName);
        HttpClient& http = Http();
        http.SetLimits(Within(limits_.versionCheck));  // one time for both requests
        announcedLength_ = http.Head(url);
        return ParseVersionFile(http.Get(url, kMaxVersionFileBytes, announcedLength_));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The complete archive; HttpError when it cannot be had whole.
std::string UpdateCheck::DownloadArchive() {
    const std::string url = ArchiveUrl(source_.downloadBase, source_.archiveName);
    HttpClient& http = Http();
    // A new deadline, since the one from the version check kept running while the person was
    // answering.
    http.SetLimits(Within(limits_.versionCheck));
    announcedLength_ = http.Head(url);
    // No deadline here: by default a large archive may take as long as it needs, unless it
    // averages under 1024 bytes per second for 30 s.
    TransferLimits transfer;
    transfer.lowSpeedBytesPerSecond = limits_.archiveMinBytesPerSecond;
    transfer.lowSpeedSeconds = limits_.archiveSlowSeconds;
    http.SetLimits(transfer);
    std::string archive = http.Get(url, kMaxArchiveBytes, announcedLength_);
    if (archive.empty()) throw HttpError("empty archive: " + url);
    return archive;
}

void UpdateCheck::DownloadAndInstall(double installed, double server) {
    std::string archive;
    std::optional<std::string> chosen;
    try {
        archive = DownloadArchive();
        if (cancelled_) return;
        const std::filesystem::path program(source_.executablePath);
        const ArchiveSaveRequest request{std::string(texts_.zipFilter), "zip",
                                         program.parent_path().string(),
                                         ReplaceExtension(source_.executablePath, ".zip")};
        chosen = user_.ChooseArchiveFile(request);
    } catch (const std::exception&) {
        // A cancelled transfer arrives here as HttpCancelled and stays silent.
        if (!cancelled_) user_.Inform(std::string(texts_.connectError));
        return;
    }
    if (!chosen || cancelled_) return;

    const std::string path = ReplaceExtension(*chosen, ".zip");
    try {
        SaveFileReplacing(path, archive);
    } catch (const std::exception& e) {
        user_.Inform(std::string(texts_.saveError) + "\r" + e.what());
        return;
    }

    bool opened = false;
    try {
        opened = user_.OpenArchive(path);
    } catch (const std::exception&) {
        opened = false;
    }
    // The archive is saved by now, so the hint follows even when opening failed.
    if (!opened) user_.Inform(std::string(texts_.unzipFailed));
    user_.Inform(Numbers(texts_.installHint, installed, server));
}

}  // namespace tessaro
