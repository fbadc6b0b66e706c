#pragma once
// transitional: the error vocabulary lives in base/; include base/Error.h and base/Format.h.
#include "base/Error.h"
#include "base/Format.h"
