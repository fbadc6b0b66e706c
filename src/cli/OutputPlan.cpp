#include "cli/OutputPlan.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "engine/Engine.h"

namespace tessaro::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStdinDocumentName = "stdin.html";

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

Target TargetFor(const Options& o, const std::string& input, bool outputIsFolder) {
    const bool isStdin = input == "-";
    if (o.output == "-") return {true, {}, {}};
    if (outputIsFolder) {
        const std::string name = isStdin ? kStdinDocumentName : DocumentNameFor(input);
        return {false, (fs::path(*o.output) / name).string(), {}};
    }
    if (o.output) return {false, *o.output, {}};
    if (isStdin) return {true, {}, {}};
    return {false, ForceHtmlExtension(input), {}};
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
void MakeNamedFolder(const Options& o) {
    if (!o.output || o.output->empty() || o.output->back() != '/') return;
    std::error_code ec;
    fs::create_directories(*o.output, ec);
    if (ec) throw UsageError("cannot create the folder " + *o.output + ": " + ec.message());
}

}  // namespace

std::string DocumentNameFor(const std::string& input) {
    return ForceHtmlExtension(fs::path(input).filename().string());
}

std::vector<Target> PlanTargets(const Options& o) {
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
