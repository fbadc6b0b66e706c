#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Version.h"
#include "update/AboutTexts.h"

namespace tessaro {

class HttpClient;

// What the save dialog for the downloaded archive is asked to offer.
struct ArchiveSaveRequest {
    std::string filter;         // "description|pattern"
    std::string defaultSuffix;  // without the point
    std::string folder;         // where the dialog starts: the program's folder
    std::string proposedName;   // the program's full path with ".zip", in its own letter case
};

// Everything the update check needs from the person in front of it. The about dialog answers
// with message boxes, a save dialog and the desktop; tests answer from a script.
class UpdateUser {
  public:
    virtual ~UpdateUser() = default;
    virtual void Inform(const std::string& text) = 0;
    // Yes/No; true for Yes.
    virtual bool Ask(const std::string& text) = 0;
    // The chosen file, or no value when the person cancels.
    virtual std::optional<std::string> ChooseArchiveFile(const ArchiveSaveRequest& request) = 0;
    // Hands the saved archive to the desktop; false when it cannot be opened.
    virtual bool OpenArchive(const std::string& path) = 0;
    // Shows a progress line and lets pending window events through, so windows stay alive
    // during a transfer.
    virtual void ShowStatus(const std::string& text) = 0;
    // The person's decimal separator for version numbers in messages.
    virtual std::string DecimalSeparator() const = 0;
};

struct UpdateSource {
    std::string executablePath;  // for the save dialog's folder and proposed name
    std::string archiveName;     // the archive's name on the server
    std::string downloadBase;    // the folder URL, with its closing slash
};

// How long the check waits for a slow server. The version check is a few bytes, so it gets a
// total time; the archive may be large and the line slow, so it only has to keep moving.
struct UpdateLimits {
    // HEAD and GET of the version file together, and the archive's HEAD on its own.
    std::chrono::milliseconds versionCheck{30'000};
    // The archive's GET ends when its average speed stays below this for the given time.
    long archiveMinBytesPerSecond = 1024;
    long archiveSlowSeconds = 30;
};

// The "new version" command: asks the server which version it holds, compares it with the
// installed one, and on the person's word downloads the archive, saves it where they choose,
// opens it and tells them how to install it. A server that cannot be asked, or whose version file
// holds no number, is reported as a connection problem. Runs synchronously; a second Run while one
// is going on (possible because the progress line lets events through) returns at once.
class UpdateCheck {
  public:
    // Limits for what the server may send: a version file is a few bytes; a release archive is
    // held in memory until it is saved.
    static constexpr std::size_t kMaxVersionFileBytes = 64 * 1024;
    static constexpr std::size_t kMaxArchiveBytes = std::size_t{512} * 1024 * 1024;

    UpdateCheck(UpdateUser& user, const VersionSource& version, const DialogTexts& texts,
                UpdateSource source, UpdateLimits limits = {});
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    void Run();
    bool Running() const { return running_; }

    // Stops the running check without a word: a transfer ends at its next progress line, and
    // nothing is asked, saved or opened afterwards. Called from the progress line's event
    // processing (a closed window, a stop button); without a running check it does nothing.
    void Cancel();

    // Length the last HEAD response announced, -1 when none.
    std::int64_t AnnouncedLength() const { return announcedLength_; }

  private:
    HttpClient& Http();
    void OnTransferProgress(std::int64_t transferred);
    std::optional<double> ServerNumber();
    std::string DownloadArchive();
    void DownloadAndInstall(double installed, double server);
    std::string Numbers(std::string_view pattern, double installed, double server) const;

    UpdateUser& user_;
    const VersionSource& version_;
    const DialogTexts& texts_;
    UpdateSource source_;
    UpdateLimits limits_;
    std::unique_ptr<HttpClient> http_;
    std::int64_t announcedLength_ = -1;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace tessaro
