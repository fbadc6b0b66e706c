#pragma once

#include <cstdio>

#include "intake/PictureReader.h"

namespace tessaro {

// Reads the size of a Windows metafile (enhanced = EMF, otherwise placeable WMF).
class MetafileReader final : public PictureReader {
public:
    explicit MetafileReader(bool enhanced) : enhanced_(enhanced) {}
    void Read(std::FILE* file, RowSink& sink) override;

private:
    bool enhanced_;
};

}  // namespace tessaro
