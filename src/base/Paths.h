#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaro {

// All of these look at the file name only: the part after the last "/". Its extension is the
// text after the name's last "."; a dot in a folder name is no extension.

// Where the file name begins: just after the last "/", or 0.
std::size_t NameStart(std::string_view path);

// The extension without its dot; empty when the name has no dot.
std::string ExtensionOf(const std::string& path);

// The path with its extension replaced by ".html"; a name without one gets ".html" appended.
// Unlike ReplaceExtension, a leading dot counts: ".profile" becomes ".html".
std::string ForceHtmlExtension(const std::string& path);

// The path with its extension (dot included) replaced by `extension` (given with its dot); a
// name without one gets it appended. A name that only begins with its dot (".profile") counts
// as having no extension.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// Where a file's backup lives: beside it, its extension replaced by ".bak" (std::filesystem's
// rule: a name that only begins with its dot keeps it and gets ".bak" appended).
std::string BackupPathFor(const std::string& path);

// Unlike the ones above, this one asks the system: the path made absolute against the working
// folder and normalised ("a/../b.html" becomes "<working folder>/b.html"), as a document is named
// to whoever opens it. The path as given when the working folder cannot be had.
std::string AbsolutePath(const std::string& path);

}  // namespace tessaro
