/*
 * Turns the bytes of an INI file into an ordered list of sections and lines, answers lookups from
 * that list and turns it back into bytes. Loading passes through ReadWholeFile, DecodeText and
 * Parse; FromBytes joins in at DecodeText. Value reads go through FindEntry, with the number
 * conversions of IniValues behind it, while typed writes become text and end in WriteString.
 * Writes change memory only, until Save or SaveTo puts the result of ToBytes on disk. The encoding
 * found at load is kept in encoding_ and used again for output.
 */
#include "settings/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Error.h"
#include "base/File.h"
#include "base/Format.h"
#include "settings/IniValues.h"

namespace tessaro {
namespace {

// A settings file is a few hundred bytes; anything beyond this is not ours to hold in memory.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// The limit is the program's own, not a failure of the system, so its reason is worded here in
// the window's language rather than taken from the system's (English) texts.
IoError TooLargeError(const std::string& fileName) {
    return IoError(Format("Datei %s kann nicht geöffnet werden. Sie ist größer als %zu MiB.",
                          fileName.c_str(), kMaxFileBytes >> 20),
                   {ErrorReason::CannotOpen, fileName, EFBIG, {}});
}

// The whole file, or nothing when it does not exist.
std::string ReadWholeFile(const std::string& fileName, bool& exists) {
    FilePtr file(std::fopen(fileName.c_str(), "rb"));
    // errno matters only when fopen failed. ENOENT alone counts as missing; a file refused for its
    // permissions must raise, since taking it for an empty one could let a later Save replace the
    // user's settings.
    exists = file != nullptr || errno != ENOENT;
    if (!file) {
        if (!exists) return {};
        throw CannotOpenError(fileName, fileName, errno);
    }
    std::string bytes;
    char chunk[8192];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        // Checked before the append, so the text in memory never grows past 16 MiB; a file of
        // exactly 16777216 bytes is still accepted.
        if (bytes.size() + n > kMaxFileBytes) throw TooLargeError(fileName);
        bytes.append(chunk, n);
    }
    // fread returns 0 both at the end and on an error. Without this test a half-read file would
    // pass for a complete one.
    if (std::ferror(file.get())) throw CannotOpenError(fileName, fileName, errno);
    return bytes;
}

// Spaces and every control character, as the file's reading rules trim them.
bool IsBlank(char c) {
    // Where char is signed, the bytes of UTF-8 letters such as "ä" are negative and would count as
    // blank without the cast.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Replaced one for one, so CR LF becomes two spaces. A NUL has to go as well, because
        // Parse stops at the first one and would drop the rest of the file.
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    return out;
}

// Splits at CR LF, LF or CR; calls `take` with each line, the last one even without an end.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        take(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise be passed on as an empty line
        // of its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) take(text.substr(start));
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
    bool exists = false;
    const std::string bytes = ReadWholeFile(fileName_, exists);
    // encoding_ stays at kAnsi here, and Save uses that for the file it creates.
    if (!exists) return;
    DecodedText decoded = DecodeText(bytes);
    encoding_ = decoded.encoding;
    Parse(decoded.utf8);
}

IniFile IniFile::FromBytes(std::string_view bytes) {
    IniFile ini;
    DecodedText decoded = DecodeText(bytes);
    ini.encoding_ = decoded.encoding;
    ini.Parse(decoded.utf8);
    return ini;
}

void IniFile::Parse(std::string_view utf8) {
    // Text after a NUL is ignored. Without a NUL, find gives npos and substr keeps everything.
    utf8 = utf8.substr(0, utf8.find('\0'));
    ForEachLine(utf8, [this](std::string_view raw) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';') return;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A repeated header starts another Section instead of merging. Lookups by name stop at
            // the first, while later ones are still listed and written back.
            sections_.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
            return;
        }
        if (sections_.empty()) return;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            // Kept so that ToBytes can write the line back; with isEntry false, lookups and
            // EntryNames pass over it.
            sections_.back().lines.push_back({std::string(line), {}, false});
        } else {
            // Only the first "=" separates: "a = b = c" gives the name "a" and the value "b = c".
            sections_.back().lines.push_back({std::string(Trim(line.substr(0, eq))),
                                              std::string(Trim(line.substr(eq + 1))), true});
        }
    });
}

std::string IniFile::ToBytes() const {
    std::string text;
    for (const Section& section : sections_) {
        text += "[" + section.name + "]\r\n";
        for (const Line& line : section.lines) {
            text += line.isEntry ? line.name + "=" + line.value : line.name;
            text += "\r\n";
        }
        text += "\r\n";
    }
    return EncodeText(text, encoding_);
}

void IniFile::Save() const {
    SaveTo(fileName_);
}

// Written in place, not renamed: the settings protocol relies on a write cut short leaving a
// file whose marker is missing, so that the next start restores the backup.
void IniFile::SaveTo(const std::string& fileName) const {
    // ToBytes finishes before WriteWholeFile is entered, so a failure while building the bytes
    // leaves the file on disk as it was.
    WriteWholeFile(fileName, ToBytes());
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    for (const Section& section : sections_) {
        if (SameTextIgnoringCase(section.name, name)) return &section;
    }
    return nullptr;
}

// An entry that stands only in a later section of the same name counts as missing. The pointer
// leads into the lists themselves, so it must not be kept across a write.
const IniFile::Line* IniFile::FindEntry(std::string_view section, std::string_view name) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (const Line& line : found->lines) {
        if (line.isEntry && SameTextIgnoringCase(line.name, name)) return &line;
    }
    return nullptr;
}

// A section that is found keeps the spelling it has in the file. The reference holds only until
// sections_ grows, so WriteString uses it at once.
IniFile::Section& IniFile::SectionForWriting(std::string_view name) {
    for (Section& section : sections_) {
        if (SameTextIgnoringCase(section.name, name)) return section;
    }
    sections_.push_back({OneLine(name), {}});
    return sections_.back();
}

bool IniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::string_view section, std::string_view name) const {
    return FindEntry(section, name) != nullptr;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : sections_) names.push_back(section.name);
    return names;
}

std::vector<std::string> IniFile::EntryNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* found = FindSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isEntry) names.push_back(line.name);
        }
    }
    return names;
}

std::string IniFile::ReadString(std::string_view section, std::string_view name,
                                std::string_view fallback) const {
    const Line* entry = FindEntry(section, name);
    return std::string(entry != nullptr ? std::string_view(entry->value) : fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view name, int fallback) const {
    const Line* entry = FindEntry(section, name);
    if (entry == nullptr) return fallback;
    // The whole text must be a number: "12abc" gives the fallback, not 12.
    return ParseIniInteger(entry->value).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
    // Every readable number but 0 is true, "-1" and "2" included; the word "true" is no number and
    // gives the fallback.
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view name, double fallback) const {
    const Line* entry = FindEntry(section, name);
    if (entry == nullptr) return fallback;
    // The separator must match the one used for writing: "1,5" gives the fallback once the locale
    // uses a point.
    return ParseIniFloat(entry->value, LocaleDecimalSeparator()).value_or(fallback);
}

void IniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
    Section& target = SectionForWriting(section);
    for (Line& line : target.lines) {
        // Changes the first match and stops, the same one FindEntry returns; later duplicates keep
        // their old value.
        if (line.isEntry && SameTextIgnoringCase(line.name, name)) {
            line.name = OneLine(name);
            line.value = OneLine(value);
            return;
        }
    }
    target.lines.push_back({OneLine(name), OneLine(value), true});
}

void IniFile::WriteInteger(std::string_view section, std::string_view name, int value) {
    WriteString(section, name, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
    WriteString(section, name, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view name, double value) {
    WriteString(section, name, FormatIniFloat(value, LocaleDecimalSeparator()));
}

}  // namespace tessaro
