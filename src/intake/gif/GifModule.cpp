// The GIF reader as a loadable module (see intake/ReaderModules.h).
#include "intake/ReaderModuleEntry.h"
#include "intake/gif/GifReader.h"

TESSARO_READER_MODULE_EXPORT tessaro::ReaderModuleEntry tessaro_reader_module_v1 =
    tessaro::ModuleEntryFor<tessaro::GifReader>(tessaro::PictureKind::Gif);
