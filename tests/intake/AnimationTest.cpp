// The animation door: frames sampled as the still doors sample a picture, the timeline read
// without decoding, the whole animation held to the budget, and one frame taken as a still.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Error.h"
#include "intake/LoadAndScale.h"
#include "support/Fixtures.h"
#include "support/GifRecords.h"
#include "support/GifWebpBytes.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace tessaro::test {
namespace {

// ---- Reading every frame through the door ----

struct Played {
    std::optional<AnimationTimeline> timeline;  // nothing when opening failed
    std::uint64_t count = 0;                    // frames read, kept or not
    std::vector<SampledFrame> frames;
    std::unique_ptr<Error> error;  // what ended the reading early
};

// keepFrames false counts the frames without keeping them.
Played Play(const std::string& path, const FrameSampling& sampling, bool keepFrames = true) {
    Played played;
    try {
        // A refusal by the constructor leaves timeline empty, while an error from a later Next
        // leaves the timeline, the count and the frames read so far. The tests tell the two apart
        // by that.
        Animation animation(PictureSource::FromPath(path), sampling, {}, kConverterRules);
        played.timeline = animation.Timeline();
        SampledFrame frame;
        while (animation.Next(frame)) {
            ++played.count;
            // The same SampledFrame is handed to Next each time, so a frame that is to be kept has
            // to be copied here.
            if (keepFrames) played.frames.push_back(frame);
        }
    } catch (const Error& e) {
        played.error = std::make_unique<Error>(e);
    }
    return played;
}

// The still door on the same picture, sampled alike.
Raster StillDoor(const std::string& path, const FrameSampling& sampling) {
    // Samplings 0 and 1 of kSamplings have no areas and take the centre door; 2 and 3 carry a grid
    // and take the area door.
    if (!sampling.areas)
        return LoadCentreSampled(PictureSource::FromPath(path), sampling.shape, {},
                                 kConverterRules);
    return LoadAreaSampled(PictureSource::FromPath(path), sampling.shape, *sampling.areas, {},
                           kConverterRules);
}

// The samplings the converter's looks take: a ramp's pixel a cell (square and tall cells), the
// area ramp's one average a cell and the symbols' 8 × 12 sub-samples.
const FrameSampling kSamplings[] = {
    {{3, 1.0, 0}, std::nullopt},
    {{5, 0.5, 0}, std::nullopt},
    {{4, 1.0, 0}, SubsampleGrid{1, 1}},
    {{2, 0.5, 0}, SubsampleGrid{8, 12}},
};

std::vector<std::uint32_t> DurationsOf(const std::vector<SampledFrame>& frames) {
    std::vector<std::uint32_t> out;
    for (const SampledFrame& frame : frames) out.push_back(frame.durationMs);
    return out;
}

// ---- Against the still door on Pillow's frames ----

struct ScriptedKind {
    const char* script;
    const char* extension;
    int tolerance;  // libwebp and Pillow may blend half-transparent pixels a code apart
};

// A Python script for each kind writes the animations, their frames as Pillow composes them (raw
// RGBA) and a listing in cases.txt. Each Pillow frame is saved as a PNG and read through the still
// door, and the result must match the frame the animation door gives for the same sampling.
TEST(AnimationTest, EachFrameIsTheStillDoorsSamplingOfPillowsFrame) {
    const ScriptedKind kinds[] = {{TESSARO_GIF_FRAMES_SCRIPT, "gif", 0},
                                  {TESSARO_WEBP_FRAMES_SCRIPT, "webp", 1}};
    // Counted because an empty or missing listing would run the loop zero times and pass; the
    // final check wants the 18 cases of both kinds together.
    int cases = 0;
    for (const ScriptedKind& kind : kinds) {
        TempDir dir;
        const std::string command =
            std::string(TESSARO_PYTHON3) + " " + kind.script + " '" + dir.path() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream listing(dir / "cases.txt");
        std::string line;
        while (std::getline(listing, line)) {
            // The stream is kept past the four common fields: the WebP branch below goes on
            // reading the loop count and the durations from where they end.
            std::istringstream fields(line);
            std::string name;
            std::uint32_t width = 0, height = 0, count = 0;
            fields >> name >> width >> height >> count;
            SCOPED_TRACE(name);
            ++cases;
            const std::string path = dir / (name + "." + kind.extension);
            const Bytes pillow = ReadFileBytes(dir / (name + ".rgba"));
            const std::size_t frameBytes = std::size_t{width} * height * 4;
            // Must hold before the frames are cut out of the buffer below, where a short file
            // would put the iterators past its end.
            ASSERT_EQ(pillow.size(), frameBytes * count);
            const AnimationTimeline timeline =
                ReadAnimationTimeline(PictureSource::FromPath(path), {}, kConverterRules);
            EXPECT_EQ(timeline.Frames(), count);
            EXPECT_EQ(timeline.canvasWidth, width);
            EXPECT_EQ(timeline.canvasHeight, height);
            for (const FrameSampling& sampling : kSamplings) {
                SCOPED_TRACE(sampling.shape.width);
                const Played played = Play(path, sampling);
                ASSERT_EQ(played.error, nullptr) << played.error->what();
                ASSERT_TRUE(played.timeline->Moves());
                ASSERT_EQ(played.frames.size(), count);
                EXPECT_EQ(DurationsOf(played.frames), timeline.durationsMs);
                for (std::uint32_t k = 0; k < count; ++k) {
                    // Frames lie one after the other without gaps: on a 4 × 4 canvas frameBytes is
                    // 64 and the frame at k = 1 takes bytes 64 to 127.
                    const Bytes theirs(pillow.begin() + k * frameBytes,
                                       pillow.begin() + (k + 1) * frameBytes);
                    const std::string still =
                        dir.Write("still.png", EncodeRgbaPng(width, height, theirs));
                    const Raster expected = StillDoor(still, sampling);
                    const SampledFrame& ours = played.frames[k];
                    EXPECT_EQ(ours.number, k + 1);
                    ASSERT_EQ(ours.pixels.Width(), expected.Width()) << "frame " << k;
                    ASSERT_EQ(ours.pixels.Height(), expected.Height()) << "frame " << k;
                    EXPECT_LE(MaxChannelDifference(ours.pixels, expected), kind.tolerance)
                        << "frame " << k;
                }
            }
            // The WebP cases list the loop count, and the durations the file gives before
            // browsers' 10 ms rule.
            if (std::string(kind.extension) == "webp") {
                std::uint32_t loop = 0, ms = 0;
                fields >> loop;
                EXPECT_EQ(timeline.plays, loop);
                // A listed 10 becomes 100 and 11 stays 11. The loop ends when the line has no more
                // numbers.
                std::vector<std::uint32_t> listed;
                while (fields >> ms) listed.push_back(ms <= 10 ? 100 : ms);
                EXPECT_EQ(timeline.durationsMs, listed);
            }
        }
    }
    EXPECT_EQ(cases, 18);
}

// ---- How long and how often: the timeline and the frames agree ----

TEST(AnimationTest, TimelineGivesTheDurationsAndPlaysTheFramesPlayWith) {
    TempDir dir;
    const Bytes dot = Image({1, -1, 10, 0, 0, 1, 1, {1}});
    auto delayed = [](unsigned delayCs) { return Image({1, -1, delayCs, 0, 0, 1, 1, {2}}); };
    struct Case {
        const char* name;
        std::vector<Bytes> records;
        std::vector<std::uint32_t> durations;
        std::uint32_t plays;
    };
    // GIF delays times ten are milliseconds: 2 gives 20 and 65535 gives 655350, but 0 and 1 give
    // 100. A loop block's count n means n + 1 plays, so 3 gives 4 and 65535 gives 65536, one more
    // than 16 bits hold; 0 stays 0 and means without end, and a file without a block that counts
    // plays once.
    const std::vector<Case> cases = {
        {"delays of 0 and 1 cs show for 100 ms",
         {delayed(0), delayed(1), delayed(2), delayed(65535)},
         {100, 100, 20, 655350},
         1},
        {"a loop count repeats after the first play", {Netscape(3), dot, dot}, {100, 100}, 4},
        {"0 plays for ever", {Netscape(0), dot, dot}, {100, 100}, 0},
        {"the largest count without overflow", {Netscape(65535), dot, dot}, {100, 100}, 65536},
        {"a loop block after the first frame is ignored", {dot, Netscape(5), dot}, {100, 100}, 1},
        {"the first of two loop blocks counts",
         {Netscape(2), Netscape(7), dot, dot},
         {100, 100},
         3},
        // A loop block whose first sub-block says something else (02: a buffer size).
        {"only the loop block's first sub-block gives the count",
         {Bytes{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.',
                '0',  5,    2,  0,   0,   0,   0,   3,   1,   5,   0,   0},
          dot, dot},
         {100, 100},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("t.gif", Gif(4, 4, c.records));
        const AnimationTimeline timeline =
            ReadAnimationTimeline(PictureSource::FromPath(path), {}, kConverterRules);
        EXPECT_EQ(timeline.durationsMs, c.durations);
        EXPECT_EQ(timeline.plays, c.plays);
        EXPECT_TRUE(timeline.whole);
        // The timeline is read once without playing and once from the open animation, and the
        // frames carry durations of their own; the three must agree.
        const Played played = Play(path, kSamplings[0]);
        ASSERT_EQ(played.error, nullptr) << played.error->what();
        EXPECT_EQ(DurationsOf(played.frames), c.durations);
        EXPECT_EQ(played.timeline->plays, c.plays);
    }
}

// ---- Pictures that do not move ----

TEST(AnimationTest, StillsAndSingleFramesAreOneFrameOfTheStillDoor) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        std::uint32_t canvasWidth;
    };
    // The last value is the canvas width: the PNG has no canvas and reports 0, the GIF gives its
    // screen width and the WebP its picture width.
    const Case cases[] = {
        {"a PNG", dir.Write("still.png", EncodeRgbaPng(5, 3, GradientRgb(5, 3, 4))), 0},
        {"a GIF of one frame that would loop for ever",
         dir.Write("one.gif",
                   Gif(6, 4, {Netscape(0), Image({1, -1, 50, 1, 1, 3, 2, {0, 1, 2, 3, 4, 0}})})),
         6},
        {"a still WebP", dir.Write("still.webp", EncodeWebpLossless(5, 3, GradientRgb(5, 3, 4))),
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const FrameSampling& sampling : {kSamplings[0], kSamplings[3]}) {
            Animation animation(PictureSource::FromPath(c.path), sampling, {}, kConverterRules);
            EXPECT_FALSE(animation.Moves());
            EXPECT_EQ(animation.Plays(), 1u);
            // The GIF's delay of 50 and its endless loop are both dropped: a single frame reports
            // one play and a duration of 0.
            EXPECT_EQ(animation.Timeline().durationsMs, std::vector<std::uint32_t>{0});
            EXPECT_EQ(animation.Timeline().canvasWidth, c.canvasWidth);
            const Raster expected = StillDoor(c.path, sampling);
            // The second turn shows that Rewind gives the one frame back after Next has said there
            // are no more.
            for (int play = 0; play < 2; ++play) {
                SampledFrame frame;
                ASSERT_TRUE(animation.Next(frame));
                EXPECT_EQ(frame.pixels, expected);
                EXPECT_EQ(frame.durationMs, 0u);
                EXPECT_EQ(frame.number, 1u);
                EXPECT_FALSE(animation.Next(frame));
                animation.Rewind();
            }
        }
    }
}

// Plays one animation twice through the same object and compares the frames, then skips two and
// takes the third. The frame budget is just enough for one play, so the second play succeeds only
// if Rewind starts the count again.
TEST(AnimationTest, RewindPlaysTheSameFramesWithTheFramePixelsCountedAfresh) {
    TempDir dir;
    const std::string path = dir.Write(
        "three.gif",
        Gif(4, 4,
            {Image({1, -1, 10, 0, 0, 4, 4, Bytes(16, 2)}),
             Image({2, -1, 20, 1, 1, 2, 2, Bytes(4, 0)}), Image({1, -1, 30, 0, 0, 1, 1, {1}})}));
    DecodeBudget budget;
    // A frame counts as its whole 4 × 4 canvas, 16 pixels, even where its image covers 2 × 2 or 1
    // × 1; three make 48. Without the reset the second play would be over the budget at its first
    // frame.
    budget.framePixels = 3 * 16;  // one play's worth exactly
    Animation animation(PictureSource::FromPath(path), kSamplings[0], budget, kConverterRules);
    std::vector<Raster> plays[2];
    for (auto& frames : plays) {
        SampledFrame frame;
        while (animation.Next(frame)) frames.push_back(frame.pixels);
        // The rewind after the second play also puts the animation at frame 1 for the skips below.
        animation.Rewind();
    }
    ASSERT_EQ(plays[0].size(), 3u);
    EXPECT_EQ(plays[0], plays[1]);
    // Guards against a comparison that means nothing: frames that never changed would make the
    // plays equal too.
    EXPECT_NE(plays[0][0], plays[0][1]);
    // Skipping composites: the frame after a skipped one is the one a full play shows.
    EXPECT_EQ(animation.Skip(), std::optional<std::uint32_t>(100));
    // Skip returns the duration of the frame it passes over, 20 hundredths being 200 ms, and
    // nothing once the frames are used up.
    EXPECT_EQ(animation.Skip(), std::optional<std::uint32_t>(200));
    SampledFrame third;
    ASSERT_TRUE(animation.Next(third));
    EXPECT_EQ(third.pixels, plays[0][2]);
    EXPECT_EQ(third.number, 3u);
    EXPECT_EQ(animation.Skip(), std::nullopt);
}

// ---- Hostile and damaged files: played as browsers play them, or refused clearly ----

Bytes ManyDots(unsigned side, int count) {
    const Bytes one = Image({1, -1, 0, 0, 0, 1, 1, {1}});
    Bytes records;
    records.reserve(one.size() * count);
    for (int i = 0; i < count; ++i) records.insert(records.end(), one.begin(), one.end());
    return Gif(side, side, {records});
}

// A WebP animation whose canvas (VP8X) is made 1 × 1, smaller than its frames.
Bytes WebpFrameLargerThanCanvas() {
    Bytes bytes = EncodeWebpAnimation(4, 4, {Bytes(64, 200), Bytes(64, 30)});
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "VP8X");
    // In a VP8X chunk bytes 24 to 26 of the file hold the canvas width less one and 27 to 29 the
    // height less one, so zeros mean 1 × 1. The check above makes sure the chunk is where these
    // offsets expect it.
    for (int i = 24; i < 30; ++i) bytes[i] = 0;
    return bytes;
}

// Two whole frames and a third cut short in its image data.
Bytes TruncatedLastFrame() {
    const Bytes whole =
        Gif(40, 40,
            {Image({1, -1, 10, 0, 0, 1, 1, {1}}), Image({1, -1, 10, 1, 1, 1, 1, {0}}),
             Image({1, -1, 10, 0, 0, 40, 40, Bytes(1600, 2)})});
    // The 900 bytes come off the third image, whose 1600 pixels make its data long enough to lose
    // them while the first two frames stay whole.
    return Bytes(whole.begin(), whole.end() - 900);
}

// Frames 1 and 2 with local colour maps, the third with none and no global one to fall back on.
// Two frames, then a byte that begins no record (giflib: wrong record type), then a third.
Bytes StrayByteAfterTwoFrames() {
    const Bytes dot = Image({1, -1, 10, 0, 0, 1, 1, {1}});
    // A good frame follows the stray byte, so stopping after two shows that the reader does not
    // search ahead for the next record.
    return Gif(2, 2, {dot, dot, Bytes{0x99}, dot});
}

Bytes ThirdFrameWithoutColours() {
    Bytes bytes = Gif(2, 2,
                      {Image({1, -1, 10, 0, 0, 1, 1, {1}, {1, 2, 3, 4, 5, 6}}),
                       Image({1, -1, 10, 1, 1, 1, 1, {0}, {1, 2, 3, 4, 5, 6}}),
                       Image({1, -1, 10, 0, 0, 1, 1, {1}})});
    // Byte 10 is the packed field of the screen descriptor and its top bit announces the global
    // map, which starts at byte 13 and holds 256 × 3 bytes. Flag and bytes must go together, or
    // the map would be read as records.
    bytes[10] &= 0x7F;  // no global colour map: its 768 bytes go too
    bytes.erase(bytes.begin() + 13, bytes.begin() + 13 + 768);
    return bytes;
}

// Each file is played through the door and its timeline read separately. Either both refuse it at
// opening, or it plays up to its end or its damage and the timeline lists just the frames
// delivered.
TEST(AnimationTest, HostileFilesPlayAsBrowsersDoOrAreRefusedBeforeTheWork) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        // Opening: the reason it is refused with, else Unspecified.
        ErrorReason refused;
        // The fields from here on count only for files that open; a refused row leaves the loop
        // before they are looked at.
        std::uint64_t frames;  // delivered
        ErrorReason after;     // raised after them, else Unspecified
        std::uint32_t plays;
        bool whole;
    };
    // The rows at index 0 and 3 are used again after the loop, so new ones belong at the end. The
    // two ManyDots files differ only in canvas: 16 × 100,000 is 1.6 million frame pixels, 16,384 ×
    // 100,000 about 1.6 thousand million, so the budget has to count the canvas and not the single
    // pixel drawn.
    const Case cases[] = {
        {"100,000 frames of no delay play, each 100 ms", dir.Write("many.gif", ManyDots(4, 100000)),
         ErrorReason::Unspecified, 100000, ErrorReason::Unspecified, 1, true},
        {"a 65535 × 65535 screen of 1 × 1 frames",
         dir.Write("huge.gif", Gif(65535, 65535, {Image({1, -1, 10, 0, 0, 1, 1, {1}})})),
         ErrorReason::PictureTooLarge, 0, ErrorReason::Unspecified, 1, true},
        {"frames over the frame pixels, refused before the first",
         dir.Write("budget.gif", ManyDots(128, 100000)), ErrorReason::FrameBudgetOver, 0,
         ErrorReason::Unspecified, 1, true},
        {"a frame wholly outside the screen counts and draws nothing",
         dir.Write("outside.gif", Gif(4, 4,
                                      {Image({1, -1, 10, 0, 0, 4, 4, Bytes(16, 2)}),
                                       Image({1, -1, 10, 100, 100, 2, 2, Bytes(4, 0)})})),
         ErrorReason::Unspecified, 2, ErrorReason::Unspecified, 1, true},
        {"the largest loop count",
         dir.Write("loop.gif", Gif(2, 2,
                                   {Netscape(65535), Image({1, -1, 10, 0, 0, 1, 1, {1}}),
                                    Image({1, -1, 10, 0, 0, 1, 1, {0}})})),
         ErrorReason::Unspecified, 2, ErrorReason::Unspecified, 65536, true},
        {"a loop block in the wrong place",
         dir.Write("late.gif", Gif(2, 2,
                                   {Image({1, -1, 10, 0, 0, 1, 1, {1}}), Netscape(0),
                                    Image({1, -1, 10, 0, 0, 1, 1, {0}})})),
         ErrorReason::Unspecified, 2, ErrorReason::Unspecified, 1, true},
        {"a truncated last frame comes after the frames before it",
         dir.Write("cut.gif", TruncatedLastFrame()), ErrorReason::Unspecified, 2,
         ErrorReason::DamagedPicture, 1, false},
        {"a frame without colours comes after the frames before it",
         dir.Write("nocolours.gif", ThirdFrameWithoutColours()), ErrorReason::Unspecified, 2,
         ErrorReason::DamagedPicture, 1, false},
        {"a stray byte where a record should begin comes after the frames before it",
         dir.Write("stray.gif", StrayByteAfterTwoFrames()), ErrorReason::Unspecified, 2,
         ErrorReason::DamagedPicture, 1, false},
        {"a WebP frame larger than its canvas",
         dir.Write("large.webp", WebpFrameLargerThanCanvas()), ErrorReason::DamagedPicture, 0,
         ErrorReason::Unspecified, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything an animation holds stays far below 512 MiB, whatever its length.
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory and quarantine are not ours
        const std::int64_t growth = PeakGrowthOf([&] { Play(c.path, kSamplings[3], false); });
        // The limit is 16 MiB. Frames are only counted here, since keeping 100,000 rasters would
        // be the test's own growth and not the door's.
        EXPECT_LT(growth, 16 << 20);
#endif
        const Played played = Play(c.path, kSamplings[0], false);
        std::optional<AnimationTimeline> timeline;
        try {
            timeline = ReadAnimationTimeline(PictureSource::FromPath(c.path), {}, kConverterRules);
        } catch (const Error& e) {
            EXPECT_EQ(e.Reason(), c.refused) << e.what();
        }
        if (c.refused != ErrorReason::Unspecified) {
            ASSERT_NE(played.error, nullptr);
            EXPECT_EQ(played.error->Reason(), c.refused) << played.error->what();
            // An empty timeline shows that the constructor refused the file, before any frame was
            // asked for.
            EXPECT_FALSE(played.timeline);
            EXPECT_FALSE(timeline);
            continue;
        }
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->Frames(), c.frames);
        EXPECT_EQ(timeline->plays, c.plays);
        // whole is false when the file breaks off or goes wrong after some good frames; the
        // timeline then holds those frames, 2 in the rows here.
        EXPECT_EQ(timeline->whole, c.whole);
        EXPECT_EQ(played.count, c.frames);
        if (c.after == ErrorReason::Unspecified) {
            EXPECT_EQ(played.error, nullptr) << played.error->what();
        } else {
            ASSERT_NE(played.error, nullptr);
            EXPECT_EQ(played.error->Reason(), c.after) << played.error->what();
            // The rows that fail after some frames are all GIFs, hence the fixed name; a WebP row
            // of that kind would need a field of its own.
            EXPECT_EQ(played.error->Subject(), "gif");
        }
    }
    // The frame outside left the canvas as the first frame drew it.
    const Played outside = Play(cases[3].path, kSamplings[0]);
    ASSERT_EQ(outside.frames.size(), 2u);
    EXPECT_EQ(outside.frames[1].pixels, outside.frames[0].pixels);
    const AnimationTimeline many =
        ReadAnimationTimeline(PictureSource::FromPath(cases[0].path), {}, kConverterRules);
    EXPECT_EQ(many.durationsMs, std::vector<std::uint32_t>(100000, 100));
}

// ---- One frame as a still ----

TEST(AnimationTest, FrameNumbersPickOneFrameOrSayHowManyThereAre) {
    TempDir dir;
    const std::string gif = dir.Write(
        "three.gif",
        Gif(4, 4,
            {Image({1, -1, 10, 0, 0, 4, 4, Bytes(16, 2)}),
             Image({1, -1, 20, 1, 1, 2, 2, Bytes(4, 0)}), Image({1, -1, 30, 0, 0, 1, 1, {1}})}));
    const std::string png = dir.Write("still.png", EncodeRgbaPng(5, 3, GradientRgb(5, 3, 4)));
    const std::string cut = dir.Write("cut.gif", TruncatedLastFrame());
    // The played frames serve as the expected pictures, so they must be taken with the same
    // sampling that LoadFrameSampled is given below.
    const Played played = Play(gif, kSamplings[3]);
    ASSERT_EQ(played.frames.size(), 3u);
    struct Case {
        std::string path;
        std::uint64_t frame;
        std::optional<Raster> expected;  // nothing: refused
        ErrorReason reason;
        std::uint64_t frames;  // the frames the refusal says there are
    };
    // Frame 4 of 3 is missing, and the error names 4 as needed and 3 as allowed; a still has 1
    // frame. The cut file is damaged for frame 3 and for 9 alike, since its frames cannot be
    // counted past the damage, and the 0 in those rows is not checked.
    const Case cases[] = {
        {gif, 1, played.frames[0].pixels, {}, 0},
        {gif, 2, played.frames[1].pixels, {}, 0},
        {gif, 3, played.frames[2].pixels, {}, 0},
        {gif, 4, std::nullopt, ErrorReason::FrameMissing, 3},
        {png, 1, StillDoor(png, kSamplings[3]), {}, 0},
        {png, 2, std::nullopt, ErrorReason::FrameMissing, 1},
        {cut, 3, std::nullopt, ErrorReason::DamagedPicture, 0},
        {cut, 9, std::nullopt, ErrorReason::DamagedPicture, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " frame " + std::to_string(c.frame));
        try {
            const Raster got = LoadFrameSampled(PictureSource::FromPath(c.path), c.frame,
                                                kSamplings[3], {}, kConverterRules);
            ASSERT_TRUE(c.expected);
            EXPECT_EQ(got, *c.expected);
        } catch (const Error& e) {
            ASSERT_FALSE(c.expected) << e.what();
            EXPECT_EQ(e.Reason(), c.reason) << e.what();
            if (c.reason == ErrorReason::FrameMissing) {
                EXPECT_EQ(e.Needed(), c.frame);
                EXPECT_EQ(e.Allowed(), c.frames);
            }
        }
    }
}

}  // namespace
}  // namespace tessaro::test
