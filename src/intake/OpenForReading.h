#pragma once

#include <cstdio>
#include <string>

#include "base/File.h"
#include "intake/KindTable.h"
#include "intake/PictureSource.h"

namespace tessaro {

// Opens a picture file for reading only. Anything the readers cannot seek in (a folder, a pipe)
// fails like a missing file: IoError "Datei %s kann nicht geöffnet werden. %s" with the full
// path and the system's description of the cause.
FilePtr OpenPictureFile(const std::string& path);

// A source ready to be read: its kind, and the file.
struct OpenedPicture {
    const PictureKindInfo& kind;
    FilePtr owned;  // the file opened from the source's path; none for the caller's open file
    std::FILE* file;
};

// The one place where a front door looks the source's kind up in the set and opens its path:
// an extension of no kind is refused (RequireKind) before the file is touched, so a missing file
// of an unknown kind says the kind; then the path is opened (OpenPictureFile).
OpenedPicture OpenPicture(const PictureSource& source, KindSet kinds);

}  // namespace tessaro
