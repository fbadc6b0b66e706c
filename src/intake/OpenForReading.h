#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/File.h"

namespace tessaro {

// Opens a picture file for reading only. Anything the readers cannot seek in (a folder, a pipe)
// fails like a missing file: IoError "Datei %s kann nicht geöffnet werden. %s" with the full
// path and the system's description of the cause.
FilePtr OpenPictureFile(const std::string& path);

}  // namespace tessaro
