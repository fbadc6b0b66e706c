// Settings files are outside input: whatever bytes sit at the settings path must load without
// crashing, a save must read back to the same content, and no written value may forge lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/IniFile.h"
#include "settings/IniValues.h"

using tessaro::IniFile;

namespace {

void ReadEverything(const IniFile& ini) {
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& name : ini.EntryNames(section)) {
            const std::string value = ini.ReadString(section, name, "");
            (void)ini.ReadInteger(section, name, 0);
            (void)ini.ReadBool(section, name, false);
            (void)tessaro::ParseIniFloat(value, ",");
            (void)tessaro::ParseIniFloat(value, ".");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::FromBytes(bytes);
    ReadEverything(ini);

    // What a load gives, a save writes so that the next load gives it again, byte for byte.
    ini.WriteString("Form3", "Breite", "80");
    ini.WriteInteger("Check", "WroteSuccesful", 1);
    const std::string once = ini.ToBytes();
    const IniFile again = IniFile::FromBytes(once);
    if (again.ToBytes() != once || again.Encoding() != ini.Encoding()) __builtin_trap();
    if (again.ReadInteger("Check", "WroteSuccesful", 0) != 1) __builtin_trap();

    // A value made of the input itself stays inside its one entry.
    ini.WriteString("Check", "Fuzz", bytes.substr(0, 256));
    const IniFile withValue = IniFile::FromBytes(ini.ToBytes());
    if (withValue.SectionNames() != ini.SectionNames()) __builtin_trap();
    if (withValue.ReadInteger("Check", "WroteSuccesful", 0) != 1) __builtin_trap();
    return 0;
}
