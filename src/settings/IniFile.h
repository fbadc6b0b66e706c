#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/TextEncoding.h"

namespace tessaro {

// An INI settings file held in memory: sections in file order, each with its lines in order.
// Reading follows the file's own rules (any line end, trimming, ";" comments and lines before the
// first section dropped, names compared without regard to case); writing back keeps every section
// and entry the program does not touch in its place and the file's encoding with its mark.
// All texts are UTF-8 in memory.
class IniFile {
  public:
    // An empty file that has no place on disk yet (Save needs a file name).
    IniFile() = default;

    // Loads `fileName`; a file that does not exist gives an empty set that Save will create.
    // A file that exists but cannot be read raises IoError
    // ("Datei %s kann nicht geöffnet werden. %s"); one over 16 MiB, far beyond any settings the
    // program writes, is refused with a German reason of its own.
    explicit IniFile(std::string fileName);

    // Builds the content from the raw bytes of a file, as loading does.
    static IniFile FromBytes(std::string_view bytes);

    // The bytes Save writes: mark, sections with CR LF line ends, an empty line after each.
    std::string ToBytes() const;

    // Writes the whole content to the file it was loaded from, replacing the file. Raises IoError
    // naming the file and the system's cause when the file cannot be created or written.
    void Save() const;
    // The same, to another file; the content keeps its encoding.
    void SaveTo(const std::string& fileName) const;

    const std::string& FileName() const { return fileName_; }
    TextEncoding Encoding() const { return encoding_; }

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view name) const;
    std::vector<std::string> SectionNames() const;
    // The names of the entries of the first section called `section`, in order.
    std::vector<std::string> EntryNames(std::string_view section) const;

    // Each Read returns `fallback` when the section or the entry is missing. A present entry with
    // an empty value reads as "" for text but as unreadable, hence `fallback`, for numbers.
    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view name, int fallback) const;
    bool ReadBool(std::string_view section, std::string_view name, bool fallback) const;
    // Read with the decimal separator of the user's locale at the time of reading.
    double ReadFloat(std::string_view section, std::string_view name, double fallback) const;

    // Each Write replaces an existing entry in its place (taking the name as given here), or
    // appends a new entry to its section, or a new section to the end of the file. Line breaks
    // and NULs in names and values become spaces: one entry must stay one line.
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view name, int value);
    void WriteBool(std::string_view section, std::string_view name, bool value);
    // Written with the decimal separator of the user's locale at the time of writing.
    void WriteFloat(std::string_view section, std::string_view name, double value);

  private:
    struct Line {
        std::string name;  // entry name, or the whole text of a line that holds no "="
        std::string value;
        bool isEntry = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void Parse(std::string_view utf8);
    const Section* FindSection(std::string_view name) const;
    Section& SectionForWriting(std::string_view name);
    const Line* FindEntry(std::string_view section, std::string_view name) const;

    std::string fileName_;
    TextEncoding encoding_ = TextEncoding::kAnsi;
    std::vector<Section> sections_;
};

}  // namespace tessaro
