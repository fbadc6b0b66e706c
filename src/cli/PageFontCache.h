#pragma once
// The fonts styled pages embed, kept between runs: making them (subsetting, rescaling, brotli)
// costs tens of milliseconds, reading them back well under one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace tessaro::cli {

// The cache's files in folder ($XDG_CACHE_HOME/tessaro/fonts/): one per key, named by a hash of
// it, holding the whole key (a clash of hashes is a miss), the bytes' length and CRC-32. Anything
// that does not read back exactly is a miss, so the fonts are made again and the file replaced.
// Files are written with the atomic writer, never through a link, and the folder is pruned to
// the newest `keep` entries after each store. programVersion is part of every key: another
// build's fonts are never used. An empty folder keeps nothing.
PageFontCache PageFontCacheIn(const std::string& folder, const std::string& programVersion,
                              std::size_t keep = 256);

// The file of key in folder, for the tests that damage one.
std::string PageFontCacheEntry(const std::string& folder, const std::string& programVersion,
                               const std::string& key);

// CRC-32 as zlib computes it (the polynomial 0xEDB88320, reflected).
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes);

}  // namespace tessaro::cli
