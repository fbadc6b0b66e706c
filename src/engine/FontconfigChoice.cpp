#include <memory>

#include "engine/FontChoice.h"
#include "engine/FreeTypeHandles.h"

namespace tessaro {
namespace {

// Those that choose the configuration files and the folders named relative to the user's, and
// those the default language of a match comes from, which ranks fonts for their coverage.
constexpr const char* kVariables[] = {
    "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    "HOME",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_CACHE_HOME",
    "FC_LANG",
    "LC_ALL",
    "LC_CTYPE",
    "LANG",
    "XDG_CURRENT_DESKTOP",
};

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct StrListDeleter {
    void operator()(FcStrList* l) const { FcStrListDone(l); }
};
using StrListPtr = std::unique_ptr<FcStrList, StrListDeleter>;

void AddAll(FcStrList* list, std::vector<std::string>& paths) {
    const StrListPtr held(list);
    if (!held) return;
    while (const FcChar8* path = FcStrListNext(held.get()))
        paths.emplace_back(reinterpret_cast<const char*>(path));
}

}  // namespace

std::optional<FontChoice> FontconfigChoice() {
    const std::unique_ptr<FcConfig, ConfigDeleter> config(FcConfigReference(nullptr));
    if (!config) return std::nullopt;
    FontChoice choice;
    choice.variables.assign(std::begin(kVariables), std::end(kVariables));
    AddAll(FcConfigGetConfigFiles(config.get()), choice.paths);
    AddAll(FcConfigGetFontDirs(config.get()), choice.paths);
    AddAll(FcConfigGetCacheDirs(config.get()), choice.paths);
    return choice;
}

}  // namespace tessaro
