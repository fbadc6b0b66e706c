#pragma once
// transitional: renamed to intake/ReadWholePicture.h; include intake/Intake.h.
#include "intake/ReadWholePicture.h"
