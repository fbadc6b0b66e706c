#pragma once
// Reading pictures as their users see it: the registered picture kinds, the decode budget, and
// reading a file (whole for the window, sampled to a width for the converter, or averaged over
// the cells of a document), and where the rarer kinds' readers are loaded from. The readers and
// sinks behind it are its insides.

#include "intake/sampling/AreaSampling.h"
#include "intake/DecodeBudget.h"
#include "intake/KindTable.h"
#include "intake/LoadAndScale.h"
#include "intake/ReaderModules.h"
