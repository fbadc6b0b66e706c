#pragma once
// transitional: renamed to intake/KindTable.h; include intake/Intake.h.
#include "intake/KindTable.h"
