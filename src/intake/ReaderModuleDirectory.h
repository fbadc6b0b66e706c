#pragma once
// Where the readers of the rarer kinds are loaded from (ReaderModules.h), for those that run from
// elsewhere in the build tree.

#include <string>

namespace tessaro {

// Makes the program's reader modules come from `directory`; only before the first picture of a
// module's kind is read. For the tests and benchmarks. The programs never take a module
// directory from the environment or their arguments: whoever could set it could make them run
// any code.
void SetReaderModuleDirectory(std::string directory);

}  // namespace tessaro
