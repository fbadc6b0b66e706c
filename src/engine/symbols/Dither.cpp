/*
 * Provides two ways to dither: a fixed 4 × 4 pattern of offsets, and error diffusion that carries
 * rounding errors to neighbouring cells. The pattern has no state. Diffusion needs StartLine
 * before each line, then At and Spread for each cell in the line's direction.
 */
#include "engine/symbols/Dither.h"

#include <algorithm>
#include <new>

#include "base/Error.h"

namespace tessaro {

double OrderedOffset(int column, int line) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The sixteen offsets run from -0.46875 to 0.46875 in steps of 1/16 and sum to zero, so the
    // pattern does not shift the mean.
    return (kBayer[line & 3][column & 3] + 0.5) / 16.0 - 0.5;
}

DiffusionErrors::DiffusionErrors(int columns, int channels)
    : columns_(std::max(columns, 0)), channels_(std::max(channels, 1)) {
    try {
        // Room for one cell beyond each end, so the shares that leave the line need no test.
        const auto size =
            static_cast<std::size_t>(columns_ + 2) * static_cast<std::size_t>(channels_);
        current_.assign(size, 0.0);
        next_.assign(size, 0.0);
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

void DiffusionErrors::StartLine(int line) {
    if (line > 0) {
        current_.swap(next_);
        std::fill(next_.begin(), next_.end(), 0.0);
    }
    leftToRight_ = line % 2 == 0;
}

// The + 1 skips the padding cell, so columns -1 and columns_ are valid too.
double* DiffusionErrors::Cell(std::vector<double>& line, int column) {
    return line.data() + static_cast<std::size_t>(column + 1) * static_cast<std::size_t>(channels_);
}

const double* DiffusionErrors::At(int column) const {
    return current_.data() +
           static_cast<std::size_t>(column + 1) * static_cast<std::size_t>(channels_);
}

void DiffusionErrors::Spread(int column, const double* error) {
    const int ahead = leftToRight_ ? 1 : -1;
    double* right = Cell(current_, column + ahead);
    double* belowBehind = Cell(next_, column - ahead);
    double* below = Cell(next_, column);
    double* belowAhead = Cell(next_, column + ahead);
    for (int c = 0; c < channels_; ++c) {
        // The four shares add up to 16/16, and they are added because a cell collects error from
        // several neighbours.
        right[c] += error[c] * 7 / 16;
        belowBehind[c] += error[c] * 3 / 16;
        below[c] += error[c] * 5 / 16;
        belowAhead[c] += error[c] * 1 / 16;
    }
}

}  // namespace tessaro
