#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/Error.h"
#include "intake/KindTable.h"
#include "intake/PictureReader.h"

namespace tessaro {

// The readers of the rarer kinds (TIFF, WebP, GIF) live in loadable modules, tessaro-<kind>.so,
// one per kind, so that a program maps none of their libraries (libtiff alone brings six) until
// a picture of that kind comes. Each module is loaded at the first picture of its kind, with
// RTLD_NOW | RTLD_LOCAL, and kept; the first outcome, loaded or failed, holds for every later
// picture. Safe to call from several threads at once (the converter's workers).
//
// The modules' readers raise the same error types as the built-in ones: a module and its program
// come from one build, and a module of another build is refused before anything of it is used.
class ReaderModules {
  public:
    explicit ReaderModules(std::string directory);
    ReaderModules(const ReaderModules&) = delete;
    ReaderModules& operator=(const ReaderModules&) = delete;
    ~ReaderModules();

    // Whether a module serves the kind (the others are built into the programs).
    static bool Serves(PictureKind kind);

    // A fresh reader of the kind (one that Serves) from its module. Raises ReaderModuleError when
    // the module cannot be loaded, is not of this build or reads another kind. Before the loader
    // sees a module, its file is checked (ModuleImageCheck.h): the loader would end the process
    // on a damaged one rather than fail. The readers it made must be gone
    // before it is: their code is the module's.
    std::unique_ptr<PictureReader> MakeReader(const PictureKindInfo& kind);

  private:
    struct Module;
    Module& ModuleFor(PictureKind kind);

    std::string directory_;
    std::array<std::unique_ptr<Module>, 3> modules_;
};

// A kind's decoder module is missing, is no regular file, is damaged (its ELF headers ask for
// more than its file holds), cannot be loaded (a library it needs is missing), belongs to another
// build, or reads another kind. what() is the desktop program's text; the detail has the kind's
// name as subject, the module's path, and the cause in the loader's words (Cause()) or the kind
// the module reads (Found()); with neither, the module belongs to another build.
class ReaderModuleError : public ConversionError {
  public:
    // The module cannot be had, for `cause`; with no cause, it is another build's.
    ReaderModuleError(const PictureKindInfo& kind, const std::string& modulePath,
                      const std::string& cause);
    // The module is of this build but reads `found`.
    ReaderModuleError(const PictureKindInfo& kind, const std::string& modulePath,
                      PictureKind found);
};

// The running program's modules, in the directory the installation puts them in relative to the
// program (beside the executable's directory, as the build configures it), unless
// SetReaderModuleDirectory (ReaderModuleDirectory.h) named another first.
ReaderModules& ProgramReaderModules();

}  // namespace tessaro
