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
#include "cli/Options.h"
#include "cli/OutputPlan.h"
#include "cli/Presentation.h"
#include "cli/Printable.h"
#include "cli/RampPlan.h"
#include "cli/Reporter.h"
#include "cli/StylePlan.h"
#include "cli/TerminalDefaults.h"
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
unsigned JobsFor(const Options& o, const Environment& env) {
    unsigned jobs = o.jobs;
    if (jobs == 0) {
        const unsigned cores = env.cores != 0 ? env.cores : std::thread::hardware_concurrency();
        jobs = cores != 0 ? cores : 1;
    }
    const auto available = env.availableMemory ? env.availableMemory : AvailableMemory();
    return JobsWithinMemory(jobs, o.memoryLimit, available);
}

int PrintRamp(const Options& o, GlyphSource& glyphs, std::FILE* out) {
    const RampPlan ramps(RampChoiceFor(o), o.seed, 1, glyphs);
    std::fprintf(out, "%s\n", ramps.For(0).Text().c_str());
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
    ColourResetOnInterrupt(const Presentation& p, bool toStdout, std::FILE* out) {
        if (p.colours == TerminalColours::None || !toStdout) return;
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

// The run's look, once the terminal has been asked for its background where that counts:
// --background auto, or the terminal defaults. The question costs a round trip to the terminal
// (a second for one that answers nothing), so it is asked only then.
RunLook LookFor(Options o, const std::vector<Target>& targets, const Environment& env) {
    const bool toTerminal = GoesToTerminal(targets, env.terminal);
    std::optional<Backdrop> reported;
    if ((o.askBackground || WantsTerminalBackground(o, toTerminal)) && env.askBackground)
        reported = env.askBackground();
    if (o.askBackground) o.background = reported;
    return ChooseLook(o, env.terminal, toTerminal, reported);
}

// The symbols a symbol style draws with, built once for the whole run; the ascii set's shapes
// come from the monospace font, measured once and then kept in the cache.
std::shared_ptr<const SymbolTable> SymbolsFor(const StylePlan& style, const Environment& env) {
    if (style.look != StylePlan::Look::Symbols) return nullptr;
    FontconfigCellGlyphs glyphs;
    CachedCellGlyphs cached(glyphs, env.cellGlyphCacheFile, kVersionText);
    return std::make_shared<const SymbolTable>(BuildSymbolTable(style.sets, &cached));
}

int Convert(const RunLook& look, const std::vector<Target>& targets, GlyphSource& glyphs,
            const Environment& env) {
    const Options& o = look.options;
    const PendingRampPlan ramps(RampChoiceFor(o), o.seed, o.inputs.size(), glyphs,
                                look.style.look != StylePlan::Look::Symbols);
    const bool toStdout = AnyToStdout(targets);
    ConversionSettings settings;
    settings.presentation = look.presentation;
    settings.style = look.style;
    settings.symbolTable = SymbolsFor(settings.style, env);
    const ColourResetOnInterrupt reset(settings.presentation, toStdout, env.out);
    settings.mode = o.mode;
    settings.sampling = o.sampling;
    settings.stdinType = o.stdinType.value_or("");
    settings.in = env.in;
    settings.out = env.out;
    settings.stdinLimit = o.stdinLimit;
    settings.budget.memoryBytes = o.memoryLimit;
    settings.budget.scanBlocks = o.scanLimit;
    settings.budget.cells = o.cellLimit;
    const bool progress = o.inputs.size() > 1 && env.errIsTerminal && !o.quiet;
    Reporter reporter(env.err, progress, o.inputs.size(), env.columns);
    const BatchResult result = RunBatch(o.inputs, targets, ramps, settings, JobsFor(o, env),
                                        reporter, o.open ? env.opener : nullptr);
    reporter.Close();
    if (result.failed == 0) return kExitConverted;
    return result.converted > 0 ? kExitSomeFailed : kExitUsageOrAllFailed;
}

}  // namespace

int RunConverter(const std::vector<std::string>& args, const Environment& env) {
    Options options;
    std::vector<Target> targets;
    RunLook look;
    try {
        options = ParseArguments(args);
        if (options.showHelp) return PrintText(HelpText(), env);
        if (options.showVersion) return PrintText(VersionText() + "\n", env);
        if (options.printRamp) {
            CheckDitherHasTones(options);
            if (options.askBackground && env.askBackground)
                options.background = env.askBackground();
        } else {
            targets = PlanTargets(options);
            look = LookFor(options, targets, env);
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
        if (options.printRamp) return PrintRamp(options, *glyphs, env.out);
        return Convert(look, targets, *glyphs, env);
    } catch (...) {
        std::fprintf(env.err, "tessaro-convert: %s\n",
                     Printable(MessageOf(std::current_exception())).c_str());
        return kExitUsageOrAllFailed;
    }
}

}  // namespace tessaro::cli
