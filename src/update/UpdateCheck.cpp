#include "update/UpdateCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "engine/Error.h"
#include "update/HttpClient.h"
#include "update/Names.h"
#include "update/VersionFile.h"

namespace tessaro {
namespace {

// The number a server counts as when it cannot tell its own.
constexpr double kFallbackServerNumber = 1.0;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Creates or truncates `path` and writes `bytes` as they are; IoError at the failing step.
void WriteFileExactly(const std::string& path, const std::string& bytes) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw IoError(Format("%s: %s", path.c_str(), std::strerror(errno)));
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        throw IoError(Format("%s: %s", path.c_str(), std::strerror(errno)));
    }
    if (std::fclose(file.release()) != 0) {
        throw IoError(Format("%s: %s", path.c_str(), std::strerror(errno)));
    }
}

class RunningFlag {
  public:
    explicit RunningFlag(bool& running) : running_(running) { running_ = true; }
    ~RunningFlag() { running_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& running_;
};

std::int32_t Low32Bits(std::int64_t length) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(length & 0xFFFFFFFF));
}

}  // namespace

UpdateCheck::UpdateCheck(UpdateUser& user, const VersionSource& version, const DialogTexts& texts,
                         UpdateSource source)
    : user_(user), version_(version), texts_(texts), source_(std::move(source)) {}

UpdateCheck::~UpdateCheck() = default;

HttpClient& UpdateCheck::Http() {
    if (!http_) {
        http_ = std::make_unique<HttpClient>();
        http_->SetProgressHandler([this](std::int64_t transferred) { HttpWork(transferred); });
    }
    return *http_;
}

void UpdateCheck::HttpWork(std::int64_t transferred) {
    user_.ShowStatus(
        FillNumbers(texts_.progress, {FormatWhole(transferred), FormatWhole(filelen_)}));
}

std::string UpdateCheck::Numbers(std::string_view pattern, double installed, double server) const {
    const std::string separator = user_.DecimalSeparator();
    return FillNumbers(pattern,
                       {FormatFixed2(installed, separator), FormatFixed2(server, separator)});
}

void UpdateCheck::Run() {
    if (running_) return;
    const RunningFlag flag(running_);

    const double server = ServerNumber();
    double installed = 0;
    if (!GetVersionNumber(installed, version_)) return;
    if (installed == server) {
        user_.Inform(std::string(texts_.noNewerVersion));
        return;
    }
    // A lower number on the server counts too: it may be a withdrawn release.
    if (!user_.Ask(Numbers(texts_.askUpdate, installed, server))) return;
    DownloadAndInstall(installed, server);
}

double UpdateCheck::ServerNumber() {
    try {
        const std::string url = VersionFileUrl(source_.downloadBase, source_.zipName);
        HttpClient& http = Http();
        filelen_ = Low32Bits(http.Head(url));
        const std::string content = http.Get(url, kMaxVersionFileBytes);
        return ParseVersionFile(content).value_or(kFallbackServerNumber);
    } catch (const std::exception&) {
        return kFallbackServerNumber;
    }
}

void UpdateCheck::DownloadAndInstall(double installed, double server) {
    std::string path;
    try {
        const std::string url = ArchiveUrl(source_.downloadBase, source_.zipName);
        HttpClient& http = Http();
        filelen_ = Low32Bits(http.Head(url));
        std::string archive = http.Get(url, kMaxArchiveBytes);

        const std::filesystem::path program(source_.executablePath);
        const ArchiveSaveRequest request{std::string(texts_.zipFilter), "zip",
                                         program.parent_path().string(),
                                         ReplaceExtension(source_.executablePath, ".zip")};
        const std::optional<std::string> chosen = user_.ChooseArchiveFile(request);
        if (!chosen) return;
        path = ReplaceExtension(*chosen, ".zip");
        WriteFileExactly(path, archive);
    } catch (const std::exception&) {
        user_.Inform(std::string(texts_.connectError));
        return;
    }

    bool opened = false;
    try {
        opened = user_.OpenArchive(path);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened) user_.Inform(std::string(texts_.unzipFailed));
    user_.Inform(Numbers(texts_.installHint, installed, server));
}

}  // namespace tessaro
