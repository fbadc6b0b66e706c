// The WebP reader's frames: libwebp's compositing as Pillow shows it, the durations browsers play,
// and the whole animation held to the budget before its first frame.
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
#include "intake/webp/WebpReader.h"
#include "support/Fixtures.h"
#include "support/GifWebpBytes.h"
#include "support/TempDir.h"

namespace tessaro::test {
namespace {

// What one run of the frame reader produced. refusal stays Unspecified and damaged stays false
// unless an Error was caught; frames and durations grow together, one entry per frame, and keep
// whatever arrived before an error.
struct Animation {
    std::uint32_t plays = 0;
    std::vector<Bytes> frames;
    std::vector<std::uint32_t> durations;
    ErrorReason refusal = ErrorReason::Unspecified;
    bool damaged = false;  // refused with DecodeError
};

Animation ReadFrames(const Bytes& bytes, DecodeBudget budget = {}) {
    // The stream reads straight from the caller's bytes, so they must outlive it; mode "rb" never
    // writes, which is what makes the const_cast acceptable. The deleter closes the stream on
    // every way out.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        ::fmemopen(const_cast<std::uint8_t*>(bytes.data()), bytes.size(), "rb"), &std::fclose);
    WebpReader reader;
    reader.SetBudget(budget);
    FrameReader* frames = reader.Frames();
    Animation result;
    try {
        // Start comes first: its canvas size fixes the length of each frame copied below.
        const ImageSize canvas = frames->Start(file.get());
        result.plays = frames->Plays();
        AnimationFrame frame;
        while (frames->Next(frame)) {
            // Copies the pixels out, because the reader is gone once this function returns.
            // Widening to size_t first keeps the product from wrapping in 32 bits.
            result.frames.emplace_back(frame.rgba,
                                       frame.rgba + std::size_t{canvas.width} * canvas.height * 4);
            result.durations.push_back(frame.durationMs);
        }
    } catch (const Error& e) {
        result.refusal = e.Reason();
        result.damaged = dynamic_cast<const DecodeError*>(&e) != nullptr;
    }
    return result;
}

TEST(WebpFramesTest, FramesMatchPillowAndPlayAsBrowsersTime) {
    TempDir dir;
    const std::string command =
        std::string(TESSARO_PYTHON3) + " " + TESSARO_WEBP_FRAMES_SCRIPT + " '" + dir.path() + "'";
    // The script fills the directory with cases.txt and, for each name listed there, a .webp file
    // and Pillow's frames as raw .rgba.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream listing(dir / "cases.txt");
    std::string line;
    int cases = 0;
    while (std::getline(listing, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint32_t width = 0, height = 0, count = 0, loop = 0;
        fields >> name >> width >> height >> count >> loop;
        SCOPED_TRACE(name);
        ++cases;
        std::vector<std::uint32_t> expectedDurations;
        // The rest of the line holds one duration per frame, until extraction fails. Those of 10
        // ms or less are expected as 100: 10 becomes 100, while 11 stays 11.
        for (std::uint32_t ms = 0; fields >> ms;) expectedDurations.push_back(ms <= 10 ? 100 : ms);

        const Animation ours = ReadFrames(ReadFileBytes(dir / (name + ".webp")));
        ASSERT_EQ(ours.refusal, ErrorReason::Unspecified);
        ASSERT_EQ(ours.frames.size(), count);
        EXPECT_EQ(ours.plays, loop);
        EXPECT_EQ(ours.durations, expectedDurations);
        const Bytes pillow = ReadFileBytes(dir / (name + ".rgba"));
        const std::size_t frameBytes = std::size_t{width} * height * 4;
        // Pillow's frames lie back to back, frame k starting at k * frameBytes, so this size check
        // keeps the indexing below within the file.
        ASSERT_EQ(pillow.size(), frameBytes * count);
        for (std::uint32_t k = 0; k < count; ++k) {
            int worst = 0;
            for (std::size_t i = 0; i < frameBytes; i += 4) {
                const std::uint8_t* theirs = &pillow[k * frameBytes + i];
                const std::uint8_t* mine = &ours.frames[k][i];
                worst = std::max(worst, std::abs(theirs[3] - mine[3]));
                // Alpha has already been compared, so a pixel that is transparent only on our side
                // still counts as a difference.
                if (theirs[3] == 0) continue;  // the colour of nothing does not matter
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(theirs[c] - mine[c]));
            }
            // A difference of 1 in a channel is tolerated, nothing larger.
            EXPECT_LE(worst, 1) << "frame " << k;
        }
    }
    // Without this count an empty listing would pass; it has to change along with the script's
    // cases.
    EXPECT_EQ(cases, 2);
}

// An opaque 10 × 10 picture, so callers must encode it with those same sides.
Bytes Solid(std::uint8_t shade) {
    Bytes rgba;
    for (int i = 0; i < 10 * 10; ++i) rgba.insert(rgba.end(), {shade, 40, 90, 255});
    return rgba;
}

TEST(WebpFramesTest, AllFramesAreChargedBeforeTheFirst) {
    const Bytes bytes = EncodeWebpAnimation(10, 10, {Solid(0), Solid(100), Solid(200)});
    struct Case {
        std::uint64_t framePixels;
        std::size_t frames;
        ErrorReason refusal;
    };
    // Three frames of 10 × 10 are 300 pixels: a budget of 299 refuses with no frame delivered,
    // while exactly 300 is enough for all three.
    for (const Case& c :
         {Case{299, 0, ErrorReason::FrameBudgetOver}, Case{300, 3, ErrorReason::Unspecified}}) {
        SCOPED_TRACE(c.framePixels);
        DecodeBudget budget;
        budget.framePixels = c.framePixels;
        const Animation result = ReadFrames(bytes, budget);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.frames.size(), c.frames);
    }
    const Animation all = ReadFrames(bytes);
    ASSERT_EQ(all.frames.size(), 3u);
    EXPECT_EQ(all.frames[2], Solid(200));
    EXPECT_EQ(all.durations, (std::vector<std::uint32_t>{100, 100, 100}));
}

// A picture without animation goes through the same Start and Next calls, giving one frame and one
// play; lossless coding allows an exact comparison.
TEST(WebpFramesTest, StillPictureIsOneFrame) {
    const Bytes still = EncodeWebpLossless(10, 10, Solid(70));
    const Animation result = ReadFrames(still);
    ASSERT_EQ(result.refusal, ErrorReason::Unspecified);
    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_EQ(result.frames[0], Solid(70));
    EXPECT_EQ(result.plays, 1u);
}

TEST(WebpFramesTest, CutShortAnimationIsDamaged) {
    const Bytes whole = EncodeWebpAnimation(10, 10, {Solid(0), Solid(100), Solid(200)});
    // Dropping the last 20 bytes leaves the file's start intact. Only the kind of error is
    // checked, not how many frames came before it.
    const Animation result = ReadFrames(Bytes(whole.begin(), whole.end() - 20));
    EXPECT_TRUE(result.damaged);
}

}  // namespace
}  // namespace tessaro::test
