#include "engine/Documents.h"

namespace tessaro {

void WriteSvg(std::FILE*, const CellLines&, const PicturePage&, const std::string&) {}

}  // namespace tessaro
