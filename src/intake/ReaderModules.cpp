#include "intake/ReaderModules.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/Format.h"
#include "intake/ModuleImageCheck.h"
#include "intake/ReaderModuleDirectory.h"
#include "intake/ReaderModuleEntry.h"

namespace tessaro {
namespace {

struct ServedKind {
    PictureKind kind;
    const char* file;  // the module's file is tessaro-<file>.so
    const char* name;  // the kind as the converter's messages and the README name it
};
constexpr std::array<ServedKind, 3> kServed{{
    {PictureKind::Tiff, "tiff", "TIFF"},
    {PictureKind::Webp, "webp", "WebP"},
    {PictureKind::Gif, "gif", "GIF"},
}};

std::size_t ServedIndex(PictureKind kind) {
    for (std::size_t i = 0; i < kServed.size(); ++i) {
        if (kServed[i].kind == kind) return i;
    }
    throw std::logic_error("no reader module serves this kind");
}

struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// A module found to read another kind than its name says names that kind: one of ours, or
// whatever a module of this build's tag claims.
std::string KindName(PictureKind kind) {
    for (const ServedKind& served : kServed) {
        if (served.kind == kind) return served.name;
    }
    return "unknown";
}

std::string KindDescription(PictureKind kind) {
    for (const PictureKindInfo& info : RegisteredKinds(KindSet::Converter)) {
        if (info.kind == kind) return std::string(info.description);
    }
    return "unbekannte Grafiken";
}

// The loader's text, with the module's own path where the loader knows it by its descriptor.
std::string LastLoaderError(const std::string& loadedAs, const std::string& path) {
    const char* text = dlerror();
    std::string said = text != nullptr ? text : "unknown error";
    for (std::size_t at = said.find(loadedAs); at != std::string::npos;
         at = said.find(loadedAs, at + path.size()))
        said.replace(at, loadedAs.size(), path);
    return said;
}

// Empty when the program's place is unknown (no /proc): a path relative to the working directory
// would load whatever module lies there.
std::string DirectoryBesideProgram() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !program.is_absolute()) return {};
    return (program.parent_path() / TESSARO_READER_MODULE_RELATIVE_DIR).lexically_normal();
}

std::optional<std::string>& DirectoryOverride() {
    static std::optional<std::string> directory;
    return directory;
}

}  // namespace

struct ReaderModules::Module {
    std::once_flag once;
    LibraryHandle library;
    const ReaderModuleEntry* entry = nullptr;
    std::string path;
    // Why there is no entry: the loader's text; or, when empty, the module was loaded and
    // refused: it reads foundKind, or (with none) it belongs to another build.
    std::string failure;
    std::optional<PictureKind> foundKind;

    void Load(const std::string& directory, PictureKind kind) {
        path = directory + "/tessaro-" + kServed[ServedIndex(kind)].file + ".so";
        if (directory.empty()) {
            failure = "the program's own directory is unknown (/proc/self/exe cannot be read)";
            return;
        }
        Descriptor file;
        failure = OpenModuleFile(path, file);
        if (!failure.empty()) return;
        // The loader opens the very file that was checked, whatever has come to the name since.
        const std::string loadedAs = "/proc/self/fd/" + std::to_string(file.get());
        library.reset(dlopen(loadedAs.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!library) {
            failure = LastLoaderError(loadedAs, path);
            return;
        }
        // The loader now knows this library by that name, and would hand it out again for any
        // later dlopen of the name, even after this handle is closed (another handle, of this or
        // another ReaderModules, keeps the library). The number must never name another file.
        file.release();
        const auto* found =
            static_cast<const ReaderModuleEntry*>(dlsym(library.get(), kReaderModuleSymbol));
        if (found == nullptr) {
            failure = LastLoaderError(loadedAs, path);
        } else if (std::strcmp(found->buildTag, kReaderModuleBuildTag) != 0) {
            // Nothing more of it is read: another build may lay the entry out differently.
        } else if (found->kind != kind) {
            foundKind = found->kind;
        } else {
            entry = found;
            return;
        }
        library.reset();
    }
};

ReaderModules::ReaderModules(std::string directory) : directory_(std::move(directory)) {
    for (auto& module : modules_) module = std::make_unique<Module>();
}

ReaderModules::~ReaderModules() = default;

bool ReaderModules::Serves(PictureKind kind) {
    for (const ServedKind& served : kServed) {
        if (served.kind == kind) return true;
    }
    return false;
}

ReaderModules::Module& ReaderModules::ModuleFor(PictureKind kind) {
    Module& module = *modules_[ServedIndex(kind)];
    std::call_once(module.once, [&] { module.Load(directory_, kind); });
    return module;
}

std::unique_ptr<PictureReader> ReaderModules::MakeReader(const PictureKindInfo& kind) {
    const Module& module = ModuleFor(kind.kind);
    if (module.entry != nullptr) return module.entry->makeReader();
    if (module.foundKind) throw ReaderModuleError(kind, module.path, *module.foundKind);
    throw ReaderModuleError(kind, module.path, module.failure);
}

ReaderModuleError::ReaderModuleError(const PictureKindInfo& kind, const std::string& modulePath,
                                     const std::string& cause)
    : ConversionError(
          cause.empty()
              ? Format("Der Decoder für %s ist nicht verfügbar: %s gehört zu einem anderen Build",
                       std::string(kind.description).c_str(), modulePath.c_str())
              : Format("Der Decoder für %s ist nicht verfügbar: %s",
                       std::string(kind.description).c_str(), cause.c_str()),
          {.reason = ErrorReason::DecoderUnavailable,
           .path = modulePath,
           .subject = KindName(kind.kind),
           .cause = cause}) {}

ReaderModuleError::ReaderModuleError(const PictureKindInfo& kind, const std::string& modulePath,
                                     PictureKind found)
    : ConversionError(
          Format("Der Decoder für %s ist nicht verfügbar: %s enthält den Decoder für %s",
                 std::string(kind.description).c_str(), modulePath.c_str(),
                 KindDescription(found).c_str()),
          {.reason = ErrorReason::DecoderUnavailable,
           .path = modulePath,
           .subject = KindName(kind.kind),
           .found = KindName(found)}) {}

ReaderModules& ProgramReaderModules() {
    // Kept to the end of the process and never unloaded: a reader, an error or a static object
    // may still point into a module while the process ends.
    static ReaderModules* const modules =
        new ReaderModules(DirectoryOverride().value_or(DirectoryBesideProgram()));
    return *modules;
}

void SetReaderModuleDirectory(std::string directory) {
    DirectoryOverride() = std::move(directory);
}

}  // namespace tessaro
