#pragma once
// Frames made up for the player's tests: a square that moves one cell right each frame over a
// striped backdrop, so that every frame differs from the one before and a frame's cells tell
// which it is. Optionally slow to composite one frame, or acting on the terminal before one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "cli/AnimationPlayer.h"
#include "engine/Engine.h"

namespace tessaro::cli::test {

using namespace std::chrono_literals;

class MovingSquare final : public FrameCells {
  public:
    MovingSquare(int frames, std::chrono::milliseconds duration)
        : frames_(frames), duration_(duration) {}

    // Composite the frame `index` that long.
    void SlowAt(int index, std::chrono::milliseconds time) { slow_ = {index, time}; }
    // Just before compositing frame `index`, what a test does to the terminal.
    void At(int index, std::function<void()> act) { act_ = {index, std::move(act)}; }

    std::uint64_t Frames() const override { return static_cast<std::uint64_t>(frames_); }
    bool Next(bool draw, CellGrid& cells, std::chrono::milliseconds& duration) override {
        if (next_ == frames_) return false;
        if (next_ == act_.first && act_.second) act_.second();
        if (next_ == slow_.first) std::this_thread::sleep_for(slow_.second);
        if (draw) {
            drawn.push_back(next_);
            cells = Frame(next_, columns_, lines_);
        }
        duration = duration_;
        ++next_;
        return true;
    }
    void Restart() override {
        next_ = 0;
        ++restarts;
    }
    void Refit(int columns, int rows) override {
        columns_ = columns;
        lines_ = rows - 1;
        refits.emplace_back(columns, rows);
    }

    static CellGrid Frame(int index, int columns, int lines) {
        CellGrid grid(columns, lines);
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < columns; ++x) {
                Cell& cell = grid.At(x, y);
                const bool square = x == index % columns && y == lines / 2;
                cell.glyph = square ? U'█' : U'▒';
                cell.foreground = square ? MakePixel(255, 0, 0)
                                         : MakePixel(0, 0, static_cast<std::uint8_t>(40 * (y % 4)));
                cell.foregroundSet = true;
            }
        return grid;
    }

    std::vector<int> drawn;
    int restarts = 0;
    std::vector<std::pair<int, int>> refits;
    int columns_ = 10;
    int lines_ = 4;

  private:
    int frames_;
    std::chrono::milliseconds duration_;
    int next_ = 0;
    std::pair<int, std::chrono::milliseconds> slow_{-1, 0ms};
    std::pair<int, std::function<void()>> act_{-1, {}};
};

}  // namespace tessaro::cli::test
