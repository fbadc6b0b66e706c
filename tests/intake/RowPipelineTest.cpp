// The pipeline hands the inner sink the same calls, in the same order and with the same bytes, on
// its own thread or straight through; what the inner sink throws reaches the reader, and a reader
// that fails leaves no thread behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Error.h"
#include "intake/sampling/RowPipeline.h"

namespace tessaro::test {
namespace {

// Keeps every row it gets and throws at row failAt.
class Recorder : public RowSink {
  public:
    std::int64_t failAt = -1;
    bool failBegin = false;
    std::uint32_t width = 0;
    std::vector<std::uint32_t> ys;
    std::vector<std::uint8_t> bytes;

    void Begin(ImageSize size) override {
        if (failBegin) throw ResourceError();
        width = size.width;
    }
    bool WantsRow(std::uint32_t y) const override { return y % 3 != 1; }
    bool WantsColumn(std::uint32_t x) const override { return x != 2; }
    void Row(std::uint32_t y, const std::uint8_t* rgba) override {
        if (static_cast<std::int64_t>(ys.size()) == failAt) throw std::runtime_error("sink broke");
        ys.push_back(y);
        bytes.insert(bytes.end(), rgba, rgba + std::size_t{width} * 4);
    }
};

// What a reader does: Begin, then every wanted row from one reused buffer, each row's bytes
// telling it from the others; Finish when it got to the end.
std::vector<std::uint8_t> Read(RowPipeline& pipeline, ImageSize size, bool finish = true) {
    pipeline.Begin(size);
    std::vector<std::uint8_t> row(std::size_t{size.width} * 4);
    std::vector<std::uint8_t> sent;
    for (std::uint32_t y = 0; y < size.height; ++y) {
        if (!pipeline.WantsRow(y)) continue;
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(y * 7 + i * 13);
        pipeline.Row(y, row.data());
        sent.insert(sent.end(), row.begin(), row.end());
    }
    if (finish) pipeline.Finish();
    return sent;
}

const bool kTwoProcessors = std::thread::hardware_concurrency() >= 2;

TEST(RowPipeline, TheSinkGetsEveryRowInOrderThreadedOrNot) {
    const struct {
        const char* name;
        ImageSize size;
        std::uint64_t minPixels;
        std::uint64_t memory;
        bool threaded;
    } cases[] = {
        {"many rows through a small ring", {3, 2000}, 0, DecodeBudget{}.memoryBytes, true},
        {"wide rows, a ring of the fewest slots", {70000, 40}, 0, DecodeBudget{}.memoryBytes, true},
        {"one pixel", {1, 1}, 0, DecodeBudget{}.memoryBytes, true},
        {"below the size worth a thread",
         {300, 200},
         300 * 200 + 1,
         DecodeBudget{}.memoryBytes,
         false},
        {"a budget below the ring", {300, 200}, 0, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder sink;
        RowPipeline pipeline(sink, DecodeBudget{c.memory, DecodeBudget::kDefaultScanBlocks},
                             c.minPixels);
        const std::vector<std::uint8_t> sent = Read(pipeline, c.size);
        EXPECT_EQ(pipeline.Threaded(), c.threaded && kTwoProcessors);
        EXPECT_EQ(sink.bytes, sent);
        std::vector<std::uint32_t> wanted;
        for (std::uint32_t y = 0; y < c.size.height; ++y)
            if (y % 3 != 1) wanted.push_back(y);
        EXPECT_EQ(sink.ys, wanted);
        EXPECT_FALSE(pipeline.WantsColumn(2));
        EXPECT_TRUE(pipeline.WantsColumn(3));
    }
}

TEST(RowPipeline, WhatTheSinkThrowsReachesTheReaderAndNothingFollowsIt) {
    for (const std::uint64_t minPixels : {std::uint64_t{0}, ~std::uint64_t{0}}) {
        Recorder sink;
        sink.failAt = 40;
        RowPipeline pipeline(sink, DecodeBudget{}, minPixels);
        try {
            Read(pipeline, {5, 3000});
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "sink broke");
        }
        EXPECT_EQ(sink.ys.size(), 40u);
    }
}

TEST(RowPipeline, AReaderThatFailsLeavesNoThreadBehind) {
    Recorder sink;
    {
        RowPipeline pipeline(sink, DecodeBudget{}, 0);
        Read(pipeline, {5, 3000}, false);
    }  // no Finish: the reader threw; the rows still in the ring are dropped
    ASSERT_LE(sink.ys.size(), 2000u);
    for (std::size_t i = 0; i < sink.ys.size(); ++i) {
        EXPECT_EQ(sink.ys[i], i / 2 * 3 + i % 2 * 2);
    }

    Recorder refusing;
    refusing.failBegin = true;
    RowPipeline pipeline(refusing, DecodeBudget{}, 0);
    EXPECT_THROW(pipeline.Begin({100, 100}), ResourceError);
    EXPECT_FALSE(pipeline.Threaded());
}

}  // namespace
}  // namespace tessaro::test
