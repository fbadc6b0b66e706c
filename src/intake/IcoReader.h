/*
 * Declares a PictureReader taking a C file and a row sink.
 */
#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

class IcoReader final : public PictureReader {
public:
    void Read(std::FILE* file, RowSink& sink) override;
};

}  // namespace tessaro
