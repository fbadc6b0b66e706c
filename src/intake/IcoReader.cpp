/*
 * Ends each read with a DecodeError, leaving file and sink untouched.
 */
#include "intake/IcoReader.h"

#include "engine/Error.h"

namespace tessaro {

void IcoReader::Read(std::FILE*, RowSink&) { throw DecodeError("Bitmap ist ungültig"); }

}  // namespace tessaro
