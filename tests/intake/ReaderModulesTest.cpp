// The TIFF, WebP and GIF readers come from modules loaded when such a picture comes. A module's
// reader must behave as the built-in one did, errors included, and a module that cannot be had
// must fail its own kind only, in words that say so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "base/Error.h"
#include "base/File.h"
#include "intake/BudgetError.h"
#include "intake/Intake.h"
#include "intake/ReaderFactory.h"
#include "intake/ReaderModules.h"
#include "intake/gif/GifReader.h"
#include "intake/tiff/TiffReader.h"
#include "intake/webp/WebpReader.h"
#include "support/ModuleCuts.h"
#include "support/ProbeSink.h"
#include "support/TempDir.h"

namespace tessaro {
namespace {

const PictureKindInfo& Kind(const char* extension) {
    return RequireKind(extension, KindSet::Converter);
}

TEST(ReaderModules, ServeTheRarerKindsOnly) {
    for (const PictureKindInfo& kind : RegisteredKinds(KindSet::Converter)) {
        const bool rare = kind.kind == PictureKind::Tiff || kind.kind == PictureKind::Gif ||
                          kind.kind == PictureKind::Webp;
        EXPECT_EQ(ReaderModules::Serves(kind.kind), rare) << kind.extension;
    }
}

template <class Reader>
std::unique_ptr<PictureReader> LinkedIn() {
    return std::make_unique<Reader>();
}

struct Outcome {
    std::string type;  // the error's dynamic type; empty when the picture was read
    ErrorReason reason = ErrorReason::Unspecified;
    std::string text;
    bool caughtAsBudget = false;
};

Outcome Read(PictureReader& reader, const std::string& path) {
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return {"cannot open", {}, path};
    test::ProbeSink sink(std::uint64_t{1} << 24);
    try {
        reader.Read(file.get(), sink);
    } catch (const BudgetError& e) {
        return {typeid(e).name(), e.Reason(), e.what(), true};
    } catch (const Error& e) {
        return {typeid(e).name(), e.Reason(), e.what()};
    }
    return {};
}

// A damaged picture raises, through the module (as the programs make their readers), the very
// error the reader linked in raises: the same type (so the programs' catch sites take it),
// reason and text.
TEST(ReaderModules, DamagedPicturesRaiseWhatTheBuiltInReaderRaises) {
    struct Case {
        const char* file;
        const char* extension;
        std::unique_ptr<PictureReader> (*builtIn)();
        bool budget;
    };
    const Case cases[] = {
        {"tiff_bad_ifd.tif", "tif", &LinkedIn<TiffReader>, false},
        // This sink refuses the picture's size before the tile's budget is weighed.
        {"tiff_one_tile_over_budget.tif", "tif", &LinkedIn<TiffReader>, false},
        {"gif_truncated_image_data.gif", "gif", &LinkedIn<GifReader>, false},
        {"gif_frame_outside_screen.gif", "gif", &LinkedIn<GifReader>, false},
        {"webp_truncated_vp8l.webp", "webp", &LinkedIn<WebpReader>, false},
        {"webp_animation_canvas_over_budget.webp", "webp", &LinkedIn<WebpReader>, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(TESSARO_TEST_DATA) + "/bad/" + c.file;
        const auto fromModule = MakeReader(Kind(c.extension));
        const auto linkedIn = c.builtIn();
        const Outcome expected = Read(*linkedIn, path);
        const Outcome got = Read(*fromModule, path);
        ASSERT_FALSE(expected.type.empty());
        EXPECT_EQ(got.type, expected.type);
        EXPECT_EQ(got.reason, expected.reason);
        EXPECT_EQ(got.text, expected.text);
        EXPECT_EQ(got.caughtAsBudget, c.budget);
    }
}

TEST(ReaderModules, AMissingModuleFailsItsKindWithTheLoadersReasonEveryTime) {
    test::TempDir empty;
    ReaderModules modules(empty.path());
    const struct {
        const char* extension;
        const char* file;
        const char* name;
        const char* shown;
    } cases[] = {{"tiff", "tessaro-tiff.so", "TIFF", "TIFF-Grafiken"},
                 {"tif", "tessaro-tiff.so", "TIFF", "TIFF-Grafiken"},
                 {"gif", "tessaro-gif.so", "GIF", "GIF-Grafiken"},
                 {"webp", "tessaro-webp.so", "WebP", "WebP-Grafiken"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                modules.MakeReader(Kind(c.extension));
                ADD_FAILURE() << "a reader without its module";
            } catch (const ReaderModuleError& e) {
                EXPECT_EQ(e.Reason(), ErrorReason::DecoderUnavailable);
                EXPECT_EQ(e.Subject(), c.name);
                EXPECT_EQ(e.Path(), empty / c.file);
                EXPECT_EQ(e.Cause(), empty / c.file +
                                         ": cannot open shared object file: No such file "
                                         "or directory");
                EXPECT_EQ(e.what(), std::string("Der Decoder für ") + c.shown +
                                        " ist nicht verfügbar: " + e.Cause());
            }
        }
    }
}

TEST(ReaderModules, AFileThatIsNoModuleIsRefused) {
    test::TempDir dir;
    dir.Write("tessaro-gif.so", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
    ReaderModules modules(dir.path());
    try {
        modules.MakeReader(Kind("gif"));
        ADD_FAILURE() << "a reader from a file that is no module";
    } catch (const ReaderModuleError& e) {
        EXPECT_EQ(e.Cause(), dir / "tessaro-gif.so: file too short for an ELF header (7 bytes)");
    }
}

#ifdef TESSARO_FOREIGN_MODULE_DIR
// A module built with another tag (an older package's, say) is refused before its reader is
// made: the types it would share with the program may be laid out differently.
TEST(ReaderModules, AModuleOfAnotherBuildIsRefused) {
    ReaderModules modules(TESSARO_FOREIGN_MODULE_DIR);
    try {
        modules.MakeReader(Kind("gif"));
        ADD_FAILURE() << "a reader from another build's module";
    } catch (const ReaderModuleError& e) {
        EXPECT_EQ(e.Cause(), "");
        EXPECT_EQ(e.Found(), "");
        EXPECT_EQ(e.Path(), TESSARO_FOREIGN_MODULE_DIR "/tessaro-gif.so");
        EXPECT_EQ(e.what(), "Der Decoder für GIF-Grafiken ist nicht verfügbar: " + e.Path() +
                                " gehört zu einem anderen Build");
    }
}

std::string BuiltModule(const std::string& kind) {
    return std::string(TESSARO_READER_MODULE_BUILD_DIR) + "/tessaro-" + kind + ".so";
}

// The loader would end the process on a module whose segments lie past the end of its file, and
// wait or fail oddly on something that is no file: each fails the TIFF pictures with the reason,
// and the GIF module beside it still loads.
TEST(ReaderModules, ADamagedModuleOrNoFileInItsPlaceFailsItsOwnKindOnly) {
    struct Case {
        std::string what;
        std::function<void(const std::string&)> make;
        std::string fault;
    };
    std::vector<Case> cases;
    for (const test::ModuleCut& cut : test::CutsOf(BuiltModule("tiff"))) {
        cases.push_back({cut.where,
                         [size = cut.size](const std::string& at) {
                             test::CopyCut(BuiltModule("tiff"), at, size);
                         },
                         cut.fault});
    }
    cases.push_back({"a FIFO",
                     [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
                     "not a regular file"});
    cases.push_back({"a directory",
                     [](const std::string& at) { std::filesystem::create_directory(at); },
                     "not a regular file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string at = dir / "tessaro-tiff.so";
        c.make(at);
        std::filesystem::copy_file(BuiltModule("gif"), dir / "tessaro-gif.so");
        ReaderModules modules(dir.path());
        try {
            modules.MakeReader(Kind("tif"));
            ADD_FAILURE() << "a reader from a damaged module";
        } catch (const ReaderModuleError& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::DecoderUnavailable);
            EXPECT_EQ(e.Subject(), "TIFF");
            EXPECT_EQ(e.Path(), at);
            EXPECT_EQ(e.Cause(), at + ": " + c.fault);
            EXPECT_EQ(e.what(), "Der Decoder für TIFF-Grafiken ist nicht verfügbar: " + e.Cause());
        }
        const auto gif = modules.MakeReader(Kind("gif"));
        EXPECT_EQ(typeid(*gif), typeid(GifReader));
    }
}

// The GIF module of this build put in the TIFF module's place is refused, naming both kinds.
TEST(ReaderModules, AModuleOfAnotherKindIsRefusedNamingBoth) {
    test::TempDir dir;
    const std::string at = dir / "tessaro-tiff.so";
    std::filesystem::copy_file(BuiltModule("gif"), at);
    ReaderModules modules(dir.path());
    for (const char* extension : {"tif", "tiff"}) {
        SCOPED_TRACE(extension);
        try {
            modules.MakeReader(Kind(extension));
            ADD_FAILURE() << "a TIFF reader from the GIF module";
        } catch (const ReaderModuleError& e) {
            EXPECT_EQ(e.Reason(), ErrorReason::DecoderUnavailable);
            EXPECT_EQ(e.Subject(), "TIFF");
            EXPECT_EQ(e.Found(), "GIF");
            EXPECT_EQ(e.Cause(), "");
            EXPECT_EQ(e.what(), "Der Decoder für TIFF-Grafiken ist nicht verfügbar: " + at +
                                    " enthält den Decoder für GIF-Grafiken");
        }
    }
}

// What is checked and loaded is the file the name leads to; the modules' directory is the
// installation's own, so a link there is the installer's choice.
TEST(ReaderModules, ALinkToAModuleIsFollowed) {
    test::TempDir dir;
    std::filesystem::create_symlink(BuiltModule("webp"), dir / "tessaro-webp.so");
    ReaderModules modules(dir.path());
    const auto reader = modules.MakeReader(Kind("webp"));
    EXPECT_EQ(typeid(*reader), typeid(WebpReader));
}

// A module is loaded by the name of the descriptor that was checked, and the loader hands a
// library it holds out again for a name it knows: a descriptor number that named one module
// must never come to name another.
TEST(ReaderModules, ModulesLoadedOneAfterAnotherAreEachTheirOwn) {
    ReaderModules first(TESSARO_READER_MODULE_BUILD_DIR);
    const auto tiff = first.MakeReader(Kind("tif"));
    {
        // The same library again, by another descriptor, given up while `first` keeps it.
        ReaderModules second(TESSARO_READER_MODULE_BUILD_DIR);
        second.MakeReader(Kind("tif"));
    }
    test::TempDir dir;
    std::filesystem::copy_file(BuiltModule("gif"), dir / "tessaro-gif.so");
    ReaderModules third(dir.path());
    const auto gif = third.MakeReader(Kind("gif"));
    EXPECT_EQ(typeid(*gif), typeid(GifReader));
}

// The converter's workers may meet their first TIFF at the same moment; each gets a reader of
// the one module.
TEST(ReaderModules, WorkersAskingAtOnceAllGetReaders) {
    ReaderModules modules(TESSARO_READER_MODULE_BUILD_DIR);
    std::vector<const std::type_info*> types(8, nullptr);
    {
        std::vector<std::jthread> workers;
        for (auto& type : types) {
            workers.emplace_back([&modules, &type] {
                const auto reader = modules.MakeReader(Kind("tif"));
                type = &typeid(*reader);
            });
        }
    }
    for (const std::type_info* type : types) {
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(*type, typeid(TiffReader));
    }
}
#endif

}  // namespace
}  // namespace tessaro
