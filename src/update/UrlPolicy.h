#pragma once

#include <string>

namespace tessaro {

// Whether the update check may fetch `url`: https to any host, plain http only to the local
// machine (localhost, 127.x.x.x, [::1]). An archive fetched in clear from elsewhere could have been
// swapped on the way and would then be handed to the desktop and unpacked into the program's
// folder. Other schemes (file:, ftp:, ...) never. `reason` says why not.
bool IsPermittedUpdateUrl(const std::string& url, std::string& reason);

}  // namespace tessaro
