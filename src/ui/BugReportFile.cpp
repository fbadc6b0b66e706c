#include "ui/BugReportFile.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <system_error>

#include "base/Error.h"
#include "base/Format.h"

namespace tessaro {
namespace {

// Offsets at which a line equal to the marker starts.
std::deque<std::size_t> ReportStarts(const std::string& text) {
    std::deque<std::size_t> starts;
    const std::string marker = kBugReportMarker;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t lineEnd = end == std::string::npos ? text.size() : end;
        if (text.compare(pos, lineEnd - pos, marker) == 0) starts.push_back(pos);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return starts;
}

// Cuts whole lines from the front until at most maxBytes remain; a single line longer than that
// keeps only its end.
std::string KeepLastLines(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const std::size_t from = text.size() - maxBytes;
    if (from > 0 && text[from - 1] == '\n') return text.substr(from);
    const std::size_t nextLine = text.find('\n', from);
    if (nextLine != std::string::npos && nextLine + 1 < text.size()) {
        return text.substr(nextLine + 1);
    }
    return text.substr(from);
}

std::string ReadTail(const std::filesystem::path& file, std::size_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    // Only the last maxBytes can survive; a report file grown huge by other means is not read
    // whole.
    const auto wanted = static_cast<std::streamoff>(maxBytes);
    const std::streamoff start = size > wanted ? size - wanted : 0;
    in.seekg(start);
    std::string text(static_cast<std::size_t>(size - start), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (start > 0) {
        // The tail begins inside a report, which is incomplete and goes; in text without our
        // reports, the cut line goes.
        const std::deque<std::size_t> starts = ReportStarts(text);
        const std::size_t lineEnd = text.find('\n');
        if (!starts.empty()) {
            text.erase(0, starts.front());
        } else {
            text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
        }
    }
    return text;
}

}  // namespace

std::string CapBugReports(const std::string& existing, const std::string& report,
                          std::size_t maxBytes) {
    if (report.size() >= maxBytes) return KeepLastLines(report, maxBytes);
    std::string kept = existing;
    if (!kept.empty() && kept.back() != '\n') kept += '\n';
    if (kept.size() + report.size() > maxBytes) {
        const std::size_t excess = kept.size() + report.size() - maxBytes;
        const std::deque<std::size_t> starts = ReportStarts(kept);
        if (starts.empty()) {
            // Text that is not ours (or an edited file): keep what fits, in whole lines.
            kept = KeepLastLines(kept, maxBytes - report.size());
        } else {
            // Drop whole reports from the front: cut at the first report start that frees
            // enough room, or everything when none does.
            std::size_t cut = kept.size();
            for (std::size_t start : starts) {
                if (start >= excess) {
                    cut = start;
                    break;
                }
            }
            kept.erase(0, cut);
        }
    }
    return kept + report;
}

void AppendBugReport(const std::filesystem::path& file, const std::string& report,
                     std::size_t maxBytes) {
    const std::string content = CapBugReports(ReadTail(file, maxBytes), report, maxBytes);
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw IoError(Format("%s: %s", temporary.c_str(), std::strerror(errno)));
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) throw IoError(Format("%s: %s", temporary.c_str(), std::strerror(errno)));
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw IoError(Format("%s: %s", file.c_str(), ec.message().c_str()));
    }
}

}  // namespace tessaro
