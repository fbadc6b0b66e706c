#pragma once

// Shared by the picture reader fuzzers: runs a reader over the input as a file and accepts only
// its documented ways of refusing the input.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "../tests/support/ProbeSink.h"
#include "base/Error.h"
#include "base/File.h"
#include "intake/PictureReader.h"

namespace tessaro::fuzz {

inline void ReadAll(PictureReader& reader, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;  // fmemopen refuses an empty buffer
    const FilePtr file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
    if (!file) return;
    // Small pictures only: the fuzzer stays fast.
    test::ProbeSink sink(std::uint64_t{1} << 20, (data[size - 1] & 1) != 0);
    try {
        reader.Read(file.get(), sink);
    } catch (const DecodeError&) {
    } catch (const ResourceError&) {
    }
}

}  // namespace tessaro::fuzz
