#include "cli/OutputPlan.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "base/Paths.h"
#include "engine/Engine.h"

namespace tessaro::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStdinDocumentName = "stdin";

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Two spellings of one file ("a/../x.html", "./x.html", a link to the folder) compare equal.
std::string IdentityOf(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    return p.string();
}

// A document file is written only in the format asked for, or html: a terminal chooses the
// format only for documents that go to it.
OutputFormat FileFormat(const RunRequest& o) {
    return o.format.value_or(OutputFormat::Html);
}

// The path with its extension replaced the way documents have always been named, then given the
// format's extension.
std::string WithDocumentExtension(const std::string& path, OutputFormat format) {
    std::string named = ForceHtmlExtension(path);
    named.resize(named.size() - std::string_view(".html").size());
    return named + DocumentExtension(format);
}

Target TargetFor(const RunRequest& o, const std::string& input, bool outputIsFolder) {
    const bool isStdin = input == "-";
    if (WritesToStandardOutput(o, input)) return {true, {}, {}};
    if (outputIsFolder) {
        const std::string name =
            isStdin ? kStdinDocumentName + std::string(DocumentExtension(FileFormat(o)))
                    : DocumentNameFor(input, FileFormat(o));
        return {false, (fs::path(*o.output) / name).string(), {}};
    }
    if (o.output) return {false, *o.output, {}};
    return {false, WithDocumentExtension(input, FileFormat(o)), {}};
}

void MarkSameFiles(std::vector<Target>& targets) {
    std::map<std::string, std::size_t> firstWriter;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].toStdout) continue;
        auto [it, inserted] = firstWriter.emplace(IdentityOf(targets[i].path), i);
        if (!inserted) targets[i].sameFileAs = it->second;
    }
}

// "-o out/" names a folder even before it exists; it is made then, parents and all.
void MakeNamedFolder(const RunRequest& o) {
    if (!o.output || o.output->empty() || o.output->back() != '/') return;
    std::error_code ec;
    fs::create_directories(*o.output, ec);
    if (ec) throw UsageError("cannot create the folder " + *o.output + ": " + ec.message());
}

}  // namespace

std::string DocumentNameFor(const std::string& input, OutputFormat format) {
    return WithDocumentExtension(fs::path(input).filename().string(), format);
}

bool WritesToStandardOutput(const RunRequest& o, const std::string& input) {
    // A picture fitted to the terminal is meant to be seen there, not left beside the picture.
    return o.output == "-" || (!o.output && (o.fitTerminal || input == "-"));
}

std::vector<Target> PlanTargets(const RunRequest& o) {
    MakeNamedFolder(o);
    const bool outputIsFolder = o.output && *o.output != "-" && IsFolder(*o.output);
    if (o.output && !outputIsFolder && o.inputs.size() > 1 && *o.output != "-")
        throw UsageError(
            "with several pictures, -o must name a folder: an existing one, or one ending in /");
    std::vector<Target> targets;
    targets.reserve(o.inputs.size());
    for (const auto& input : o.inputs) targets.push_back(TargetFor(o, input, outputIsFolder));
    MarkSameFiles(targets);
    return targets;
}

}  // namespace tessaro::cli
