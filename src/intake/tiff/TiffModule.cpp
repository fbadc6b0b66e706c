// The TIFF reader as a loadable module (see intake/ReaderModules.h).
#include "intake/ReaderModuleEntry.h"
#include "intake/tiff/TiffReader.h"

TESSARO_READER_MODULE_EXPORT tessaro::ReaderModuleEntry tessaro_reader_module_v1 =
    tessaro::ModuleEntryFor<tessaro::TiffReader>(tessaro::PictureKind::Tiff);
