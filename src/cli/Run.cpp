#include "cli/Run.h"

#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

#include "base/Interrupts.h"
#include "base/TerminalEscapes.h"
#include "cli/Batch.h"
#include "cli/HelpText.h"
#include "cli/MemoryBudget.h"
#include "cli/OutputPlan.h"
#include "cli/PageFontCache.h"
#include "cli/PictureRamps.h"
#include "cli/Printable.h"
#include "cli/Reporter.h"
#include "cli/ResolveRun.h"
#include "cli/RunDescription.h"
#include "cli/RunRequest.h"
#include "engine/Engine.h"
#include "platform/ProjectVersion.h"

namespace tessaro::cli {

namespace {

int ReportUsage(std::FILE* err, const std::string& message) {
    std::fprintf(err, "tessaro-convert: %s\n%s\nTry 'tessaro-convert --help' for more.\n",
                 Printable(message).c_str(), UsageLine());
    return kExitUsageOrAllFailed;
}

// --help and --version: a text that does not arrive whole (a full disk, a closed pipe) is a
// failure, so that a script writing it somewhere learns of it.
int PrintText(const std::string& text, const Environment& env) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), env.out) >= 0 && std::fflush(env.out) == 0;
    if (written && !std::ferror(env.out)) return kExitConverted;
    std::fprintf(env.err, "tessaro-convert: write error: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return kExitSomeFailed;
}

// As many as asked for (else one per core), but never more than the machine's free memory
// holds when every picture uses its whole budget at once.
unsigned JobsFor(const RunDescription& run, const Environment& env) {
    unsigned jobs = run.jobs.value_or(0);
    if (jobs == 0) {
        const unsigned cores = env.cores != 0 ? env.cores : std::thread::hardware_concurrency();
        jobs = cores != 0 ? cores : 1;
    }
    const auto available = env.availableMemory ? env.availableMemory : AvailableMemory();
    return JobsWithinMemory(jobs, run.budget.memoryBytes, available);
}

// --ramp prints the ramp a run of the request draws with where no terminal chooses its look, on
// the background --background names or the terminal answers. The question is asked only for
// --background auto, and only once the request has passed its checks.
RampChoice RampToPrint(const RunRequest& r, const Environment& env) {
    const DocumentMode mode = r.mode.value_or(DocumentMode::Letters);
    const Look look = r.SymbolsNamed() ? Look::Symbols : Look::SeedRamp;
    // Turning the ramp round changes none of its tones: the check needs no background yet.
    CheckDitherHasTones(r.dither, look, ChooseRamp(r, mode, Backdrop::Light));
    std::optional<Backdrop> reported;
    if (r.background == BackgroundChoice::Auto && env.askBackground) reported = env.askBackground();
    return ChooseRamp(r, mode, ResolveBackground(r, reported, false));
}

int PrintRamp(const RampChoice& choice, std::optional<std::uint64_t> letterSeed,
              GlyphSource& glyphs, std::FILE* out) {
    const GlyphRamp ramp =
        BuildChosenRamp(choice, glyphs, letterSeed ? *letterSeed : FreshLetterSeed());
    std::fprintf(out, "%s\n", ramp.Text().c_str());
    std::fflush(out);
    return kExitConverted;
}

bool AnyToStdout(const std::vector<Target>& targets) {
    return std::any_of(targets.begin(), targets.end(), [](const Target& t) { return t.toStdout; });
}

// An interrupted run must not leave standard output drawing in a picture's colour: a terminal,
// or a pipe into one (less -R), would keep it for whatever comes next.
class ColourResetOnInterrupt {
  public:
    ColourResetOnInterrupt(const RunDescription& run, bool toStdout, std::FILE* out) {
        if (TerminalColoursOf(run) == TerminalColours::None || !toStdout) return;
        const int fd = ::fileno(out);
        if (fd < 0) return;
        SetInterruptFarewell(fd, std::string(kTerminal.reset));
        armed_ = true;
    }
    ~ColourResetOnInterrupt() {
        if (armed_) SetInterruptFarewell(-1, {});
    }
    ColourResetOnInterrupt(const ColourResetOnInterrupt&) = delete;
    ColourResetOnInterrupt& operator=(const ColourResetOnInterrupt&) = delete;

  private:
    bool armed_ = false;
};

// The terminal as the run's resolution needs it: what main read of it, and its background where
// that counts (--background auto, or the terminal defaults). The question costs a round trip to
// the terminal (a second for one that answers nothing), so it is asked only then.
TerminalFacts GatherFacts(const RunRequest& r, const Environment& env) {
    TerminalFacts facts = env.terminal;
    if (WantsTerminalBackground(r, facts) && env.askBackground)
        facts.background = env.askBackground();
    return facts;
}

// The symbols a symbol look draws with, built once for the whole run; the ascii set's shapes
// come from the monospace font, measured once and then kept in the cache.
std::shared_ptr<const SymbolTable> SymbolsFor(const RunDescription& run, const Environment& env) {
    if (run.look != Look::Symbols) return nullptr;
    FontconfigCellGlyphSource glyphs;
    CachedCellGlyphSource cached(glyphs, env.cellGlyphCacheFile, kVersionText);
    return std::make_shared<const SymbolTable>(BuildSymbolTable(run.sets, &cached));
}

// The fonts styled pages carry, and the text font pictures of pages are drawn in: the text font
// is looked up once for the run.
std::shared_ptr<const PageFontSource> PageFontSourceOf(const RunDescription& run,
                                                       const Environment& env) {
    const bool styledPage = run.format == OutputFormat::Html && run.look != Look::SeedRamp;
    if (!styledPage && !IsPictureFormat(run.format)) return nullptr;
    std::function<TextFontFile()> find = env.textFont ? env.textFont : MatchedTextFont;
    return std::make_shared<const PageFontSource>(
        std::move(find), PageFontCacheIn(env.pageFontCacheFolder, kVersionText));
}

int Convert(const RunDescription& run, const std::vector<Target>& targets, GlyphSource& glyphs,
            const Environment& env) {
    const PictureRamps ramps(run.ramp, run.letterSeed, run.inputs.size(), glyphs,
                             run.look != Look::Symbols);
    const RunResources resources{env.in, env.out, SymbolsFor(run, env), PageFontSourceOf(run, env)};
    const ColourResetOnInterrupt reset(run, AnyToStdout(targets), env.out);
    const bool progress = run.inputs.size() > 1 && env.errIsTerminal && !run.quiet;
    Reporter reporter(env.err, progress, run.inputs.size(), env.columns);
    const BatchResult result = RunBatch(run, targets, ramps, resources, JobsFor(run, env), reporter,
                                        run.open ? env.opener : nullptr);
    reporter.Close();
    if (result.failed == 0 && result.warned == 0) return kExitConverted;
    return result.converted > 0 ? kExitSomeFailed : kExitUsageOrAllFailed;
}

}  // namespace

int RunConverter(const std::vector<std::string>& args, const Environment& env) {
    RunRequest request;
    std::vector<Target> targets;
    RunDescription run;
    RampChoice rampToPrint;
    try {
        request = ParseArguments(args);
        if (request.showHelp) return PrintText(HelpText(), env);
        if (request.showVersion) return PrintText(VersionText() + "\n", env);
        if (request.printRamp) {
            rampToPrint = RampToPrint(request, env);
        } else {
            // Where the documents go is planned first: its errors come before the terminal is
            // asked anything.
            targets = PlanTargets(request);
            run = ResolveRun(request, GatherFacts(request, env));
        }
    } catch (const UsageError& e) {
        return ReportUsage(env.err, e.what());
    }

    // Everything from here on concerns the pictures, not the command line. A ramp that cannot be
    // built (no Courier font) fails each picture in turn, so a batch ends as one in which all
    // failed; what is left to catch here is what no single picture owns.
    try {
        std::unique_ptr<FontconfigGlyphSource> fontconfig;
        std::unique_ptr<CachedGlyphSource> cached;
        GlyphSource* glyphs = env.glyphs;
        if (!glyphs) {
            fontconfig = std::make_unique<FontconfigGlyphSource>();
            cached =
                std::make_unique<CachedGlyphSource>(*fontconfig, env.glyphCacheFile, kVersionText);
            glyphs = cached.get();
        }
        if (request.printRamp) return PrintRamp(rampToPrint, request.letterSeed, *glyphs, env.out);
        return Convert(run, targets, *glyphs, env);
    } catch (...) {
        std::fprintf(env.err, "tessaro-convert: %s\n",
                     Printable(MessageOf(std::current_exception())).c_str());
        return kExitUsageOrAllFailed;
    }
}

}  // namespace tessaro::cli
