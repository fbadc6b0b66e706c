#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessaro {

// Where the folder values come from: the running program's path and the environment. The real
// process uses SystemFolderSources(); tests hand in a fake home and program name.
struct FolderSources {
    std::string executablePath;
    std::function<std::optional<std::string>(const std::string& name)> environment;
    std::function<std::string()> hostName;
};

FolderSources SystemFolderSources();

}  // namespace tessaro
