#pragma once
// Reading pictures as their users see it: the registered picture kinds, the decode budget, where
// a picture comes from, the raster's shape, and the front doors (whole for the window, sampled to
// a width for the converter, or averaged over the cells of a document). The readers, sinks and
// reader modules behind it are its insides; the tests and benchmarks that run from elsewhere in
// the build tree say where the modules lie with intake/ReaderModuleDirectory.h.
//
// It passes nothing of base/ on: a caller that catches an Error or words one includes
// base/Error.h itself.

#include "intake/DecodeBudget.h"
#include "intake/KindTable.h"
#include "intake/LoadAndScale.h"
#include "intake/PictureSource.h"
#include "intake/RasterShape.h"
