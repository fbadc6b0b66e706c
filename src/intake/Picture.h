#pragma once
// transitional: renamed to intake/DisplayedPicture.h; include intake/Intake.h.
#include "intake/DisplayedPicture.h"
