// The WebP reader as a loadable module (see intake/ReaderModules.h).
#include "intake/ReaderModuleEntry.h"
#include "intake/webp/WebpReader.h"

TESSARO_READER_MODULE_EXPORT tessaro::ReaderModuleEntry tessaro_reader_module_v1 =
    tessaro::ModuleEntryFor<tessaro::WebpReader>(tessaro::PictureKind::Webp);
