#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/File.h"

namespace tessaro::cli {

// Copies a stream (standard input: a pipe, a terminal, a file) into an anonymous temporary file
// under $TMPDIR (else /tmp) and returns it rewound, because the picture readers seek.
//
// The first bytes must be those every picture of `kind` (an extension: png, jpg, tif, ...)
// begins with; anything else is refused before the rest is read, so `--type png - < /dev/zero`
// ends at once. More than `maxBytes` is refused as soon as it arrives. A stream whose descriptor
// is non-blocking is waited for. Throws IoError for all of these and for a failing copy.
FilePtr SpoolToTempFile(std::FILE* in, const std::string& kind, std::uint64_t maxBytes);

// Whether `head`, the first bytes of a file (up to 64 of them), can begin a picture of `kind`.
// Kinds without a known signature pass.
bool BeginsLike(const std::string& kind, const std::string& head);

}  // namespace tessaro::cli
