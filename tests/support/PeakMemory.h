#pragma once

#include <cstdint>
#include <functional>

namespace tessaro::test {

// Runs work in a forked child whose peak resident memory is reset first, and gives how far the
// peak rose above what the child held at the start, in bytes: what work held at its worst,
// whether it returned or threw. -1 when the child could not report. Memory a refusal never
// touches stays out of the figure; memory allocated and touched before it does not.
std::int64_t PeakGrowthOf(const std::function<void()>& work);

}  // namespace tessaro::test
