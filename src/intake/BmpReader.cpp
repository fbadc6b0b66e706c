/*
 * Refuses bitmaps: each read throws DecodeError before touching file or sink.
 */
#include "intake/BmpReader.h"

#include "engine/Error.h"

namespace tessaro {

void BmpReader::Read(std::FILE*, RowSink&) { throw DecodeError("Bitmap ist ungültig"); }

}  // namespace tessaro
