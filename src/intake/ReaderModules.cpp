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
#include "intake/ReaderModuleEntry.h"

namespace tessaro {
namespace {

struct ServedKind {
    PictureKind kind;
    const char* name;  // the module's file is tessaro-<name>.so
};
constexpr std::array<ServedKind, 3> kServed{{
    {PictureKind::Tiff, "tiff"},
    {PictureKind::Webp, "webp"},
    {PictureKind::Gif, "gif"},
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

std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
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
    std::string failure;  // the loader's text; empty with no entry: refused as another build's

    void Load(const std::string& directory, PictureKind kind) {
        path = directory + "/tessaro-" + kServed[ServedIndex(kind)].name + ".so";
        if (directory.empty()) {
            failure = "the program's own directory is unknown (/proc/self/exe cannot be read)";
            return;
        }
        library.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!library) {
            failure = LastLoaderError();
            return;
        }
        const auto* found =
            static_cast<const ReaderModuleEntry*>(dlsym(library.get(), kReaderModuleSymbol));
        if (found == nullptr) {
            failure = LastLoaderError();
        } else if (std::strcmp(found->buildTag, kReaderModuleBuildTag) == 0 &&
                   found->kind == kind) {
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
    if (module.entry == nullptr) throw ReaderModuleError(kind, module.path, module.failure);
    return module.entry->makeReader();
}

ReaderModuleError::ReaderModuleError(const PictureKindInfo& kind, const std::string& modulePath,
                                     std::string systemText)
    : ConversionError(
          systemText.empty()
              ? Format("Der Decoder für %s ist nicht verfügbar: %s gehört zu einem anderen Build",
                       std::string(kind.description).c_str(), modulePath.c_str())
              : Format("Der Decoder für %s ist nicht verfügbar: %s",
                       std::string(kind.description).c_str(), systemText.c_str()),
          {ErrorReason::DecoderUnavailable, modulePath, 0, std::string(kind.extension)}),
      systemText_(std::move(systemText)) {}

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
