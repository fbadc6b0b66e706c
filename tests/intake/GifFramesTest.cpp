// The GIF reader's frames: composited as browsers play them, held to the budget, and a damaged
// frame reported after the frames before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "intake/BudgetError.h"
#include "intake/gif/GifReader.h"
#include "support/GifRecords.h"
#include "support/Fixtures.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace tessaro::test {
namespace {

// ---- Reading every frame ----

struct Animation {
    ImageSize canvas;
    // Netscape repeats plus one, with 0 standing for endless play. It also stays 0 when Start
    // throws, so the value means something only beside a null error.
    std::uint32_t plays = 0;
    std::size_t count = 0;  // frames read, kept or not
    std::vector<Bytes> frames;
    // Milliseconds, parallel to frames: entry k is how long frames[k] shows. Both stay empty when
    // the frames are merely counted.
    std::vector<std::uint32_t> durations;
    std::unique_ptr<Error> error;  // what ended the reading early
    bool damaged = false;          // that error was a DecodeError
};

// keepFrames false counts the frames without keeping them.
Animation ReadFrames(const Bytes& bytes, DecodeBudget budget = {}, bool keepFrames = true) {
    // fmemopen takes a non-const pointer, hence the cast; mode "rb" keeps the bytes from being
    // written. The file is declared before the reader and so is destroyed after it, and it stays
    // open through the whole loop because Next goes on reading from what Start was given.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        ::fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb"), &std::fclose);
    GifReader reader;
    reader.SetBudget(budget);
    FrameReader* frames = reader.Frames();
    Animation result;
    // Start, Plays and Next may each throw. Catching here keeps what was gathered so far, so a
    // test can check both the frames and the error that ended them.
    try {
        result.canvas = frames->Start(file.get());
        result.plays = frames->Plays();
        AnimationFrame frame;
        while (frames->Next(frame)) {
            EXPECT_EQ(frame.canvas.width, result.canvas.width);
            ++result.count;
            if (!keepFrames) continue;
            // The canvas is copied out through a bare pointer because the same AnimationFrame is
            // filled again by the next call. A 4 × 4 canvas gives 64 bytes.
            result.frames.emplace_back(
                frame.rgba, frame.rgba + std::size_t{frame.canvas.width} * frame.canvas.height * 4);
            result.durations.push_back(frame.durationMs);
        }
    } catch (const Error& e) {
        // Copying through the base type slices the exception down to a plain Error. Whether it was
        // a DecodeError must therefore be asked of e itself, not of the stored copy.
        result.error = std::make_unique<Error>(e);
        result.damaged = dynamic_cast<const DecodeError*>(&e) != nullptr;
    }
    return result;
}

// A canvas as letters, row by row: R G B Y K for the palette's colours, '.' where nothing is.
std::string Letters(const Bytes& rgba, std::uint32_t width) {
    // Expects four bytes a pixel and a width above zero. A 4 × 4 canvas becomes 16 letters and 3
    // slashes, 19 characters.
    std::string out;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The slash goes before the first pixel of a new row: at width 4, byte 16 is pixel 4, and
        // 4 % 4 is 0. Byte 0 is left out so that the text does not begin with one.
        if (i != 0 && i / 4 % width == 0) out += '/';
        const std::uint32_t rgb = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
        // Alpha is looked at before colour, so a clear pixel is '.' whatever colour bytes lie
        // under it.
        if (rgba[i + 3] == 0)
            out += '.';
        else if (rgb == 0xFF0000)
            out += 'R';
        else if (rgb == 0x00FF00)
            out += 'G';
        else if (rgb == 0x0000FF)
            out += 'B';
        else if (rgb == 0xFFFF00)
            out += 'Y';
        else if (rgb == 0)
            out += 'K';
        else
            out += '?';
    }
    return out;
}

// ---- Against Pillow, where Pillow composites as browsers do ----

TEST(GifFramesTest, FramesMatchPillowsCompositing) {
    TempDir dir;
    const std::string command =
        std::string(TESSARO_PYTHON3) + " " + TESSARO_GIF_FRAMES_SCRIPT + " '" + dir.path() + "'";
    // The script leaves a listing, and for each listed name a .gif and a .rgba file, in the
    // temporary directory. Nothing below can run without them, so a failing exit status ends the
    // test here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream listing(dir / "cases.txt");
    std::string name;
    std::uint32_t width = 0, height = 0, count = 0;
    int cases = 0;
    while (listing >> name >> width >> height >> count) {
        SCOPED_TRACE(name);
        ++cases;
        const Animation ours = ReadFrames(ReadFileBytes(dir / (name + ".gif")));
        ASSERT_EQ(ours.error, nullptr) << ours.error->what();
        ASSERT_EQ(ours.frames.size(), count);
        const Bytes pillow = ReadFileBytes(dir / (name + ".rgba"));
        // The .rgba file holds the canvases one after another without a header, so frame k starts
        // at k * frameBytes. The size check below must pass before the slices are taken.
        const std::size_t frameBytes = std::size_t{width} * height * 4;
        ASSERT_EQ(pillow.size(), frameBytes * count);
        for (std::uint32_t k = 0; k < count; ++k) {
            Bytes theirs(pillow.begin() + k * frameBytes, pillow.begin() + (k + 1) * frameBytes);
            // Where nothing is drawn the colour does not matter, only that it is clear.
            for (std::size_t i = 0; i < frameBytes; i += 4) {
                // Three bytes are copied and the alpha is left alone. If our pixel is not clear
                // where Pillow's is, the comparison still fails on the fourth byte.
                if (theirs[i + 3] == 0)
                    std::copy_n(ours.frames[k].begin() + i, 3, theirs.begin() + i);
            }
            EXPECT_EQ(ours.frames[k], theirs) << "frame " << k;
        }
    }
    // A listing that is missing, empty or malformed would end the loop early without failing
    // anything; the count catches that.
    EXPECT_EQ(cases, 16);
}

// ---- Where Pillow differs from both browsers: written by hand ----

struct HandCase {
    // In each Drawn the numbers are disposal, transparent index (-1 for none), delay, position,
    // width and height, then the indices. Index 0 is red, 1 green and 2 blue.
    const char* name;
    std::vector<Drawn> frames;
    std::vector<std::string> expected;  // 4 × 4 canvases as Letters
};

TEST(GifFramesTest, FramesFollowTheBrowsersWherePillowDiffers) {
    // Parentheses make four zeros, a 2 × 2 block of red; braces would make the two bytes 4 and 0.
    const Bytes red4 = Bytes(4, 0);
    const std::vector<HandCase> cases = {
        {"a first frame smaller than the screen leaves the rest clear",
         {{1, -1, 10, 1, 1, 2, 2, red4}, {1, -1, 10, 0, 0, 1, 1, {1}}},
         {"..../.RR./.RR./....", "G.../.RR./.RR./...."}},
        {"background disposal clears to transparent, not to the background colour",
         {{1, -1, 10, 0, 0, 4, 4, Bytes(16, 2)},
          {2, -1, 10, 1, 1, 2, 2, red4},
          {1, -1, 10, 0, 0, 1, 1, {1}}},
         {"BBBB/BBBB/BBBB/BBBB", "BBBB/BRRB/BRRB/BBBB", "GBBB/B..B/B..B/BBBB"}},
        {"a cleared transparent index stays clear under a frame without one",
         {{1, -1, 10, 0, 0, 4, 4, Bytes(16, 2)},
          {2, 3, 10, 0, 0, 2, 2, {3, 0, 0, 3}},
          {1, -1, 10, 3, 3, 1, 1, {1}}},
         {"BBBB/BBBB/BBBB/BBBB", "BRBB/RBBB/BBBB/BBBB", "..BB/..BB/BBBB/BBBG"}},
        {"previous disposal on the first frame goes back to nothing",
         {{3, -1, 10, 1, 1, 2, 2, red4}, {1, -1, 10, 0, 0, 1, 1, {1}}},
         {"..../.RR./.RR./....", "G.../..../..../...."}},
    };
    // In the third case the indices 3, 0, 0, 3 with 3 transparent show BR over RB on blue.
    // Disposal 2 then clears the whole 2 × 2 block, also the two pixels the frame left unpainted,
    // and the last frame shows "..BB/..BB/BBBB/BBBG".
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> records;
        for (const Drawn& frame : c.frames) records.push_back(Image(frame));
        const Animation ours = ReadFrames(Gif(4, 4, records));
        ASSERT_EQ(ours.error, nullptr) << ours.error->what();
        std::vector<std::string> got;
        for (const Bytes& frame : ours.frames) got.push_back(Letters(frame, 4));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GifFramesTest, FirstFrameIsTheStillPicture) {
    // Interlaced, with a transparent index and the screen around the frame.
    Drawn frame{1, 2, 10, 1, 2, 5, 13, {}};
    // 5 × 13 is 65 indices with values 0 to 4, so the transparent index 2 does occur in the
    // picture.
    for (int i = 0; i < 65; ++i) frame.indices.push_back(static_cast<std::uint8_t>((i * 7) % 5));
    Bytes bytes = Gif(8, 17, {Image(frame), Image({1, -1, 10, 0, 0, 1, 1, {1}})});
    // The graphic control extension takes 8 bytes, and the descriptor's packed byte lies 9 bytes
    // after its separator. Setting the flag changes the row order without touching the image data,
    // so both readers below get the same stream.
    bytes[Header(8, 17).size() + 8 + 9] |= 0x40;  // the first image descriptor's interlace flag
    GifReader still;
    const Rgba picture = DecodeRgba(still, bytes);
    const Animation moving = ReadFrames(bytes);
    ASSERT_EQ(moving.error, nullptr) << moving.error->what();
    ASSERT_EQ(moving.frames.size(), 2u);
    // The comparison is byte for byte, so the two ways of reading must also agree on the colour
    // stored under clear pixels.
    EXPECT_EQ(moving.frames[0], picture.pixels);
}

// ---- How long, and how often ----

TEST(GifFramesTest, DurationsAndPlaysAsBrowsersTakeThem) {
    const Drawn dot{1, -1, 0, 0, 0, 1, 1, {1}};
    auto withDelays = [&](std::vector<unsigned> delays) {
        std::vector<Bytes> records;
        for (unsigned d : delays) {
            Drawn frame = dot;
            frame.delayCs = d;
            records.push_back(Image(frame));
        }
        return records;
    };
    // Delays are hundredths of a second, so 2 becomes 20 ms and 150 becomes 1500 ms. Delays of 0
    // and 1 are taken as 100 ms, and 65535 gives 655350, which no longer fits 16 bits.
    const Animation timed = ReadFrames(Gif(2, 2, withDelays({0, 1, 2, 150, 65535})));
    EXPECT_EQ(timed.durations, (std::vector<std::uint32_t>{100, 100, 20, 1500, 655350}));
    EXPECT_EQ(timed.plays, 1u);

    struct LoopCase {
        const char* name;
        std::vector<Bytes> records;
        std::uint32_t plays;
    };
    const Bytes one = Image(dot);
    const std::vector<LoopCase> cases = {
        {"3 repeats: four plays", {Netscape(3), one, one}, 4},
        {"0: for ever", {Netscape(0), one, one}, 0},
        {"the largest count: no overflow", {Netscape(65535), one}, 65536},
        {"after the first frame: ignored", {one, Netscape(5), one}, 1},
        {"two blocks: the first counts", {Netscape(2), Netscape(7), one}, 3},
    };
    // ReadFrames asks for Plays between Start and the first Next, so the loop count must be known
    // before a frame is composited.
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Animation looped = ReadFrames(Gif(2, 2, c.records));
        ASSERT_EQ(looped.error, nullptr) << looped.error->what();
        EXPECT_EQ(looped.plays, c.plays);
    }
}

TEST(GifFramesTest, NothingAfterTheTrailerIsRead) {
    // Browsers stop at the trailer; bytes after it (here one more frame) are no part of the GIF.
    Bytes bytes = Gif(2, 2, {Image({1, -1, 10, 0, 0, 1, 1, {1}})});
    const Bytes more = Image({1, -1, 10, 0, 0, 2, 2, Bytes(4, 2)});
    bytes.insert(bytes.end(), more.begin(), more.end());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        ::fmemopen(bytes.data(), bytes.size(), "rb"), &std::fclose);
    GifReader reader;
    FrameReader* frames = reader.Frames();
    frames->Start(file.get());
    AnimationFrame frame;
    EXPECT_TRUE(frames->Next(frame));
    EXPECT_FALSE(frames->Next(frame));
    // Asking again after the end must give the same answer and not run on into the image behind
    // the trailer.
    EXPECT_FALSE(frames->Next(frame));
}

// ---- Hostile and damaged files ----

TEST(GifFramesTest, ScreensOverTheLimitsAreRefusedBeforeTheCanvas) {
    // What a 100 × 100 screen holds: giflib, a row of a frame's widest indices, two canvases.
    const std::uint64_t twoCanvases = 64 * 1024 + 65535 + 2 * 100 * 100 * 4;
    struct Case {
        unsigned side;
        std::uint64_t memory;
        ErrorReason reason;  // Unspecified: read
    };
    const Case cases[] = {
        {65535, DecodeBudget::kDefaultMemoryBytes, ErrorReason::PictureTooLarge},
        {16000, DecodeBudget::kDefaultMemoryBytes, ErrorReason::MemoryBudgetOver},
        {100, twoCanvases - 1, ErrorReason::MemoryBudgetOver},
        {100, twoCanvases, ErrorReason::Unspecified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        DecodeBudget budget;
        budget.memoryBytes = c.memory;
        const Bytes bytes = Gif(c.side, c.side, {Image({1, -1, 10, 0, 0, 1, 1, {1}})});
        // The reading is measured first and repeated for its result, so the Animation examined
        // below is not part of the measured growth.
        const std::int64_t growth = PeakGrowthOf([&] { ReadFrames(bytes, budget); });
        const Animation result = ReadFrames(bytes, budget);
        if (c.reason == ErrorReason::Unspecified) {
            EXPECT_EQ(result.error, nullptr);
            EXPECT_EQ(result.count, 1u);
            continue;
        }
        ASSERT_NE(result.error, nullptr);
        EXPECT_EQ(result.error->Reason(), c.reason);
        EXPECT_EQ(result.count, 0u);
        // One 16000 × 16000 canvas takes 1,024,000,000 bytes, so growth under 16 MiB shows that
        // the refusal came before the canvas was filled.
        EXPECT_LT(growth, 16 << 20);
    }
}

// Builds the file by repeating one encoded 1 × 1 image and closing with the trailer byte 0x3B. The
// frames cost few bytes, while compositing is charged for the whole canvas of side × side pixels.
Bytes ManyDots(unsigned side, int count, bool localPalettes) {
    Drawn dot{1, -1, 0, 0, 0, 1, 1, {1}};
    if (localPalettes) dot.localPalette = {1, 2, 3, 4, 5, 6};
    const Bytes one = Image(dot);
    Bytes out = Header(side, side);
    out.reserve(out.size() + one.size() * count + 1);
    for (int i = 0; i < count; ++i) out.insert(out.end(), one.begin(), one.end());
    out.push_back(0x3B);
    return out;
}

TEST(GifFramesTest, HundredThousandFramesStopAtTheFrameBudget) {
    // 128 × 128 canvas pixels a frame: the default budget ends at 65,536 frames.
    const Animation result = ReadFrames(ManyDots(128, 100000, false), {}, false);
    ASSERT_NE(result.error, nullptr);
    EXPECT_EQ(result.error->Reason(), ErrorReason::FrameBudgetOver);
    EXPECT_EQ(result.count, DecodeBudget::kDefaultFramePixels / (128 * 128));
}

TEST(GifFramesTest, ManyFramesDoNotGrowGiflibsRecord) {
    // giflib keeps a record and a colour map of every frame unless told to forget: about 12 MiB
    // for these 100,000 frames with a two-colour map each; the reader holds under 1 MiB.
    const Bytes bytes = ManyDots(4, 100000, true);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's quarantine keeps every freed record
    // The input is built outside the lambda so that its own size is not counted as the reader's
    // growth.
    const std::int64_t growth = PeakGrowthOf([&] { ReadFrames(bytes, {}, false); });
    EXPECT_LT(growth, 4 << 20);
    EXPECT_GT(growth, 0);
#endif
    // Small growth would also come from a reading that stopped early; this run shows that the
    // whole file was read. At 16 pixels a canvas, 100,000 frames use 1,600,000 pixels of the frame
    // budget.
    const Animation counted = ReadFrames(bytes, {}, false);
    EXPECT_EQ(counted.error, nullptr);
    EXPECT_EQ(counted.count, 100000u);
}

TEST(GifFramesTest, TruncatedLastFrameComesAfterTheFramesBeforeIt) {
    Drawn wide{1, -1, 10, 0, 0, 40, 40, Bytes(1600, 2)};
    const Bytes whole = Gif(
        40, 40,
        {Image({1, -1, 10, 0, 0, 1, 1, {1}}), Image({1, -1, 10, 1, 1, 1, 1, {0}}), Image(wide)});
    // Dropping 900 bytes takes the trailer and the end of the 40 × 40 frame's data. The two dots
    // before it stay whole, and the broken frame must not be delivered in part.
    const Bytes cut(whole.begin(), whole.end() - 900);
    const Animation result = ReadFrames(cut);
    EXPECT_EQ(result.frames.size(), 2u);
    ASSERT_NE(result.error, nullptr);
    EXPECT_TRUE(result.damaged) << result.error->what();
}

}  // namespace
}  // namespace tessaro::test
