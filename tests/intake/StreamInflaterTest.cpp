#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "intake/tiff/StreamInflater.h"

namespace tessaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows of a soft gradient with long runs of one byte, the two things deflate data is made of.
Bytes Plain() {
    Bytes data(70000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = i < 40000 ? static_cast<std::uint8_t>(i * 7 + i / 300) : 0;
    }
    return data;
}

Bytes Compress(const Bytes& data) {
    uLongf size = compressBound(data.size());
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), 9), Z_OK);
    out.resize(size);
    return out;
}

// Sets the header's flag for a preset dictionary, with the header check that makes it valid.
void AskForDictionary(Bytes& stream) {
    const unsigned flags = (stream[1] & 0xc0u) | 0x20u;
    const unsigned check = (31 - (stream[0] * 256u + flags) % 31) % 31;
    stream[1] = static_cast<std::uint8_t>(flags | check);
}

struct Backend {
    const char* name;
    std::function<std::unique_ptr<StreamInflater>()> make;
};

std::vector<Backend> Backends() {
    std::vector<Backend> backends{{"zlib", MakeZlibInflater}};
    if (MakeIsalInflater() != nullptr) {
        backends.push_back({"ISA-L", MakeIsalInflater});
    }
    return backends;
}

// Inflates the stream in pieces of `piece` bytes until it ends or is damaged; `out` gets what
// was written.
StreamInflater::Result InflateAll(StreamInflater& inflater, const Bytes& stream, std::size_t piece,
                                  Bytes* out) {
    EXPECT_TRUE(inflater.Start(stream.data(), stream.size()));
    out->clear();
    for (;;) {
        const std::size_t at = out->size();
        out->resize(at + piece);
        std::size_t written = 0;
        const auto result = inflater.Inflate(out->data() + at, piece, &written);
        out->resize(at + written);
        if (result != StreamInflater::Result::Filled) {
            return result;
        }
        EXPECT_EQ(written, piece);
    }
}

// Every backend gives the data in pieces of any size, ends once after the last byte, and stays
// ended; the same inflater starts over on the next stream.
TEST(StreamInflater, GivesTheDataInAnyPiecesAndEndsOnce) {
    const Bytes data = Plain();
    const Bytes stream = Compress(data);
    for (const Backend& backend : Backends()) {
        SCOPED_TRACE(backend.name);
        auto inflater = backend.make();
        for (const std::size_t piece : {1, 999, 40000, 70000, 70001}) {
            SCOPED_TRACE(piece);
            Bytes out;
            EXPECT_EQ(InflateAll(*inflater, stream, piece, &out), StreamInflater::Result::Ended);
            EXPECT_EQ(out, data);
            std::uint8_t more[8];
            std::size_t written = 1;
            EXPECT_EQ(inflater->Inflate(more, sizeof more, &written),
                      StreamInflater::Result::Ended);
            EXPECT_EQ(written, 0u);
        }
    }
}

// Damage anywhere is told by the end at the latest, and is not forgotten by later calls (ISA-L
// reports a wrong sum once and then calls the stream finished).
TEST(StreamInflater, DamagedStreamsAreDamagedToTheEnd) {
    const Bytes stream = Compress(Plain());
    struct Damage {
        const char* name;
        std::function<void(Bytes&)> apply;
    };
    const Damage damages[] = {
        {"altered sum", [](Bytes& s) { s.back() ^= 0x10; }},
        {"altered data", [](Bytes& s) { s[s.size() / 2] ^= 0x01; }},
        {"no sum", [](Bytes& s) { s.resize(s.size() - 4); }},
        {"sum cut short", [](Bytes& s) { s.resize(s.size() - 2); }},
        {"cut in half", [](Bytes& s) { s.resize(s.size() / 2); }},
        {"header check", [](Bytes& s) { s[1] ^= 0x01; }},
        {"preset dictionary", AskForDictionary},
        {"empty", [](Bytes& s) { s.clear(); }},
    };
    for (const Backend& backend : Backends()) {
        SCOPED_TRACE(backend.name);
        auto inflater = backend.make();
        for (const Damage& damage : damages) {
            SCOPED_TRACE(damage.name);
            Bytes bad = stream;
            damage.apply(bad);
            Bytes out;
            EXPECT_EQ(InflateAll(*inflater, bad, 4096, &out), StreamInflater::Result::Damaged);
            std::uint8_t more[8];
            std::size_t written = 0;
            EXPECT_EQ(inflater->Inflate(more, sizeof more, &written),
                      StreamInflater::Result::Damaged);
        }
    }
}

}  // namespace
}  // namespace tessaro
