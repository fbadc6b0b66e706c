/*
 * Keeps byte payloads in a folder, one checksummed file per key, and hands a payload back only
 * when the whole entry checks out. PageFontCacheIn wraps Load and Store in two closures, and both
 * put the program version before the key and hash the result into the file name. Store writes an
 * entry through AtomicFile and then prunes the folder. Load parses an entry and renews its
 * modification time, which is the order Prune goes by. A damaged entry is a miss, and a store that
 * fails is dropped.
 */
#include "cli/PageFontCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/AtomicFile.h"
#include "base/File.h"
#include "base/Format.h"

namespace tessaro::cli {
namespace {

// The first line of every entry; a new layout of the file is a new line, so older files miss.
constexpr std::string_view kMagic = "tessaro page fonts 1\n";
constexpr std::string_view kSuffix = ".font";
// Far more than a page's two subsets (a few kilobytes each): a larger file is no entry of ours.
constexpr std::size_t kMostEntryBytes = 8u << 20;

// Each entry is its index pushed through eight single-bit steps, worked out at compile time. Index
// 128 is shifted down to 1 in seven steps, and the eighth makes it 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// FNV-1a: spreads keys over names; the key inside the file decides.
std::uint64_t Hash(std::string_view text) {
    // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which would
    // change the names. The product wraps modulo 2^64, as unsigned arithmetic does.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    return h;
}

// The line break keeps version "1" with key "2x" apart from version "12" with key "x".
std::string FullKey(const std::string& programVersion, const std::string& key) {
    return "version " + programVersion + "\n" + key;
}

std::string EntryPath(const std::string& folder, const std::string& fullKey) {
    // Zero padding gives every name the sixteen digits IsEntryName demands; a shorter name would
    // be passed over by Prune and never removed.
    return folder + "/" + Format("%016llx", static_cast<unsigned long long>(Hash(fullKey))) +
           std::string(kSuffix);
}

void PutNumber(std::string& out, std::uint64_t value) {
    out += std::to_string(value) + "\n";
}

// The file: the magic line, the key's length and the key, the payload's length and CRC-32 (each
// a decimal line), the payload.
std::string EntryOf(const std::string& fullKey, const std::vector<std::uint8_t>& bytes) {
    std::string text(kMagic);
    PutNumber(text, fullKey.size());
    text += fullKey;
    // This line break is not counted in the key's length, so PayloadOf steps over one byte more
    // than that number.
    text += "\n";
    PutNumber(text, bytes.size());
    PutNumber(text, Crc32(bytes));
    text.append(bytes.begin(), bytes.end());
    return text;
}

// Reads a decimal line at pos; nothing for anything else.
std::optional<std::uint64_t> TakeNumber(std::string_view text, std::size_t& pos) {
    const std::size_t end = text.find('\n', pos);
    // An empty line or one without its line break is refused. Nineteen digits reach at most
    // 9999999999999999999, which is below 2^64, so the sum in the loop cannot overflow.
    if (end == std::string_view::npos || end == pos || end - pos > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = pos; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    // The position moves only on success; after a failure it still stands at the start of the
    // line.
    pos = end + 1;
    return value;
}

std::optional<std::vector<std::uint8_t>> PayloadOf(std::string_view text,
                                                   const std::string& fullKey) {
    if (text.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t pos = kMagic.size();
    const auto keySize = TakeNumber(text, pos);
    // The order matters: once the stored length equals the real key's, adding 1 to it cannot
    // overflow, and the length test keeps the index of the closing line break inside the text.
    if (!keySize || *keySize != fullKey.size() || text.size() - pos < *keySize + 1 ||
        text.substr(pos, *keySize) != fullKey || text[pos + *keySize] != '\n')
        return std::nullopt;
    pos += *keySize + 1;
    const auto size = TakeNumber(text, pos);
    const auto crc = TakeNumber(text, pos);
    // The payload must fill the rest of the file exactly, so a file cut short or with bytes added
    // is a miss before its checksum is computed.
    if (!size || !crc || *size != text.size() - pos) return std::nullopt;
    std::vector<std::uint8_t> bytes(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end());
    if (Crc32(bytes) != *crc) return std::nullopt;
    return bytes;
}

void CreateFolders(const std::string& folder) {
    // Makes each parent in turn: "/a/b" gives "/a", then "/a/b". The search starts at 1 so that a
    // leading slash is not taken for a folder of its own.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        // Folders made here are open to their owner only. One that already exists is no error; any
        // other failure ends the walk without a report.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

bool IsEntryName(std::string_view name) {
    // The length is tested first, so taking the text from position 16 cannot throw. Files with
    // other names are neither counted nor removed by Prune.
    return name.size() == 16 + kSuffix.size() && name.substr(16) == kSuffix &&
           name.substr(0, 16).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Removes all but the `keep` entries changed last; a hit counts as a change (see Load).
void Prune(const std::string& folder, std::size_t keep) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    struct Entry {
        std::string name;
        timespec changed;
    };
    std::vector<Entry> entries;
    while (const dirent* d = ::readdir(dir.get())) {
        if (!IsEntryName(d->d_name)) continue;
        struct stat info {};
        // An entry that cannot be examined, perhaps because another run has just removed it, is
        // skipped.
        if (::fstatat(::dirfd(dir.get()), d->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back({d->d_name, info.st_mtim});
    }
    if (entries.size() <= keep) return;
    auto newer = [](const Entry& a, const Entry& b) {
        if (a.changed.tv_sec != b.changed.tv_sec) return a.changed.tv_sec > b.changed.tv_sec;
        if (a.changed.tv_nsec != b.changed.tv_nsec) return a.changed.tv_nsec > b.changed.tv_nsec;
        // Names settle equal times, so the order does not depend on how the folder happens to be
        // listed.
        return a.name < b.name;
    };
    std::sort(entries.begin(), entries.end(), newer);
    // The newest come first, so with keep at 256 and 258 entries, those at 256 and 257 go. A
    // failed removal is ignored.
    for (std::size_t i = keep; i < entries.size(); ++i)
        ::unlinkat(::dirfd(dir.get()), entries[i].name.c_str(), 0);
}

std::optional<std::vector<std::uint8_t>> Load(const std::string& folder,
                                              const std::string& fullKey) {
    const std::string path = EntryPath(folder, fullKey);
    const auto text = ReadOwnFile(path, kMostEntryBytes);
    if (!text) return std::nullopt;
    auto bytes = PayloadOf(*text, fullKey);
    // Used now: the newest to be kept. The file was read as a regular file, not through a link.
    if (bytes) ::utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    return bytes;
}

void Store(const std::string& folder, const std::string& fullKey,
           const std::vector<std::uint8_t>& bytes, std::size_t keep) noexcept {
    try {
        const std::string text = EntryOf(fullKey, bytes);
        // Load reads with the same limit, so a larger entry is not written at all.
        if (text.size() > kMostEntryBytes) return;
        CreateFolders(folder);
        AtomicFile file(EntryPath(folder, fullKey), AtomicFile::Links::Replace);
        // A short write returns before Commit, so a partial entry is never committed.
        if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) return;
        file.Commit();
        // Pruning follows Commit so that the new entry is counted too.
        Prune(folder, keep);
    } catch (...) {
        // Made again next time: the cache saves time, it is never needed.
    }
}

}  // namespace

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
    // Starting from all ones makes leading zero bytes change the result. Empty input gives 0,
    // since the two inversions cancel.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string PageFontCacheEntry(const std::string& folder, const std::string& programVersion,
                               const std::string& key) {
    return EntryPath(folder, FullKey(programVersion, key));
}

PageFontCache PageFontCacheIn(const std::string& folder, const std::string& programVersion,
                              std::size_t keep) {
    if (folder.empty()) return {};
    // The closures hold copies of the folder and the version, so they may outlive the arguments
    // given here.
    return {
        .load = [folder, programVersion](
                    const std::string& key) { return Load(folder, FullKey(programVersion, key)); },
        .store =
            [folder, programVersion, keep](const std::string& key,
                                           const std::vector<std::uint8_t>& bytes) {
                Store(folder, FullKey(programVersion, key), bytes, keep);
            }};
}

}  // namespace tessaro::cli
