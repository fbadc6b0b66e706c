#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// Saves `bytes` as `path`, replacing a file of that name only once the new one is complete: they
// go to a fresh file beside it first, which is flushed to the disk and then renamed over it. A
// write that fails (disk full, file size limit, no permission) leaves an existing file as it was
// and no temporary file behind. A link is written through, as opening it would. IoError
// "path: reason" at the failing step.
void SaveFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace tessaro
