#pragma once

#include <string>

namespace tessaro {

// The machine's network name (gethostname), empty when the system will not tell it.
std::string HostName();

}  // namespace tessaro
