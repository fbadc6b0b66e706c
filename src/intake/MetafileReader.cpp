/*
 * Answers each read with a DecodeError, using neither file nor sink.
 */
#include "intake/MetafileReader.h"

#include "engine/Error.h"

namespace tessaro {

void MetafileReader::Read(std::FILE*, RowSink&) {
    (void)enhanced_;
    throw DecodeError("Metadatei ist ungültig");
}

}  // namespace tessaro
