/*
 * Writes and reads whole files byte for byte and turns a test case's label into its name; a file
 * that cannot be opened reads as an empty string.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace tessaro::testing {

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names the cases of a parameterised test after their `label` field.
struct ByLabel {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        // GoogleTest wants unique names of letters, digits and underscores, so labels must keep to
        // these.
        return info.param.label;
    }
};

}  // namespace tessaro::testing
