#pragma once
// What every front door checks alike (LoadAndScale.h): internal to intake.

#include "intake/KindTable.h"
#include "intake/LoadAndScale.h"

namespace tessaro {

// A negative width is refused before anything is read.
void RefuseNegativeWidth(int width);

// Icons and metafiles cannot take a raster back (icons can under rules.scaleIcons); the text
// names the raster's class first.
void RequireTakesRaster(const PictureKindInfo& kind, const IntakeRules& rules);

}  // namespace tessaro
