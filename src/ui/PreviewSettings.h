#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/PreviewStyle.h"

namespace tessaro {

// The preview's style is kept in a section of its own after the window's, so the window's
// section and the write marker stay byte for byte as they were:
//   [Preview]
//   Style=Blocks
inline constexpr std::string_view kPreviewSection = "Preview";
inline constexpr std::string_view kPreviewStyleEntry = "Style";

// The stored style; nothing when the file, the section or the entry is missing or the value
// names no style. A file that exists but cannot be read raises IoError.
std::optional<PreviewStyle> LoadPreviewStyle(const std::string& settingsFile);

// Stores the style, keeping every other section and entry in its place and the file's encoding.
// Raises IoError when the file cannot be read or written.
void SavePreviewStyle(const std::string& settingsFile, PreviewStyle style);

}  // namespace tessaro
