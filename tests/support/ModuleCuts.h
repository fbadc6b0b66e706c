#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro::test {

// A real module's file cut short where the dynamic loader would fault on it (in the ELF header,
// in the program headers, inside a loadable segment), each with the fault the module check names.
struct ModuleCut {
    std::string where;
    std::uint64_t size;  // bytes kept
    std::string fault;   // what follows "<path>: " in the loader's reason
};
std::vector<ModuleCut> CutsOf(const std::string& module);

// Writes the first `size` bytes of `from` to `to`.
void CopyCut(const std::string& from, const std::string& to, std::uint64_t size);

}  // namespace tessaro::test
