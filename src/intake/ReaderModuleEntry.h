#pragma once

#include <memory>

#include "intake/KindTable.h"
#include "intake/PictureReader.h"

namespace tessaro {

// What a reader module exports: one object of this type under the name kReaderModuleSymbol.
//
// A module and the program that loads it share C++ types (the reader interface, the errors a
// reader raises, the sinks it writes into), which is sound only between the modules and programs
// of one build. The symbol's name fixes this struct's layout; buildTag fixes everything else, and
// the program compares it with its own before it takes anything else from the entry, so a module
// of another build (an older package's, a copy from elsewhere) is refused, never called.
struct ReaderModuleEntry {
    const char* buildTag;
    PictureKind kind;
    std::unique_ptr<PictureReader> (*makeReader)();
};

inline constexpr const char* kReaderModuleSymbol = "tessaro_reader_module_v1";

// The build's tag (version, compiler, sanitizers and a digest of the headers of every type that
// crosses), given by the build to the loader and to each module.
inline constexpr const char* kReaderModuleBuildTag = TESSARO_READER_MODULE_TAG;

template <class Reader>
std::unique_ptr<PictureReader> MakeModuleReader() {
    return std::make_unique<Reader>();
}

// The entry of a module whose readers are Reader.
template <class Reader>
constexpr ReaderModuleEntry ModuleEntryFor(PictureKind kind) {
    return {kReaderModuleBuildTag, kind, &MakeModuleReader<Reader>};
}

}  // namespace tessaro

// The one symbol a module exports (the others are hidden by the link): kReaderModuleSymbol.
#define TESSARO_READER_MODULE_EXPORT extern "C" __attribute__((visibility("default"))) const
