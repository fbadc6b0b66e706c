#include "engine/Documents.h"

namespace tessaro {

void WritePng(std::FILE*, const CellLines&, const PicturePage&, const std::string&) {}

}  // namespace tessaro
