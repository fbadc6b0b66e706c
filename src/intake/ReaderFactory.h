#pragma once
// Making and running the reader of a kind: internal to intake, whose front doors look the kind up
// once (OpenForReading.h) and hand it here.

#include <cstdio>
#include <memory>

#include "intake/DecodeBudget.h"
#include "intake/KindTable.h"
#include "intake/PictureReader.h"
#include "intake/RowSink.h"

namespace tessaro {

// A fresh reader for the kind, held to the budget. A kind whose reader is a module
// (ReaderModules.h) raises ReaderModuleError when its module cannot be had.
std::unique_ptr<PictureReader> MakeReader(const PictureKindInfo& kind,
                                          const DecodeBudget& budget = {});

// Runs reader over file into sink; a DecodeError that names no reason of its own leaves as
// DamagedPicture of kind (its text unchanged), so every damaged file says which kind it failed as.
void ReadTagged(const PictureKindInfo& kind, PictureReader& reader, std::FILE* file, RowSink& sink);

}  // namespace tessaro
