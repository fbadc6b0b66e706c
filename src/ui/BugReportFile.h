#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tessaro {

// Every report in the bug report file starts with this line, so that the oldest reports can be
// dropped whole when the file outgrows its cap.
inline constexpr char kBugReportMarker[] = "=== Tessaro bug report ===";

// Appends `report` (which starts with kBugReportMarker and ends with a line end) to `file`, keeping
// the file at most `maxBytes` long: the oldest reports go first, whole; should the new report
// alone be too long, its oldest lines go. The file is replaced in one step (written beside it,
// then renamed), so a crash while writing never leaves a half-cut report file behind.
// Raises IoError when the file cannot be written.
void AppendBugReport(const std::filesystem::path& file, const std::string& report,
                     std::size_t maxBytes);

// The kept content for an existing file text and a new report; the pure half of AppendBugReport.
std::string CapBugReports(const std::string& existing, const std::string& report,
                          std::size_t maxBytes);

}  // namespace tessaro
