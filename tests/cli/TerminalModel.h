/*
 * Replays terminal output onto a grid of cells, so that a test can compare screens instead of
 * bytes. Feed splits its input into control sequences, line feeds, carriage returns and glyphs;
 * Sequence moves the cursor, erases, or hands colours to Sgr, which sets the pen that Put copies
 * into each cell. Cursor, pen and pending wrap last from one Feed to the next, but a half-read
 * sequence does not, so a chunk must end on a whole sequence or character.
 */
#pragma once
// A tiny terminal that reads the bytes a player writes and keeps what its screen shows: glyphs
// with the SGR parameters in force when each was written, the cursor, its visibility, and which
// cells were written since the last look. It knows what the converter sends (UTF-8, LF as a pty
// passes it on, CR, CUU/CUD/CUF/CHA, SGR, ED, DECTCEM) and the pending wrap of the last column.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"

namespace tessaro::cli::test {

struct ModelCell {
    char32_t glyph = U' ';
    std::string foreground;  // the SGR parameters that set it ("38;2;1;2;3"), empty: default
    std::string background;

    // Colours compare as parameter text, so 31 and 38;5;1 differ even where a terminal would draw
    // them alike.
    friend bool operator==(const ModelCell&, const ModelCell&) = default;
};

class TerminalModel {
  public:
    // cells_ is declared before written_, so it is built first and can give written_ its size.
    TerminalModel(int columns, int rows)
        : columns_(columns),
          rows_(rows),
          cells_(static_cast<std::size_t>(columns * rows)),
          written_(cells_.size(), false) {}

    int Line() const { return line_; }
    int Column() const { return column_; }
    bool CursorShown() const { return cursorShown_; }
    // Whether the colours in force are the terminal's own.
    bool PlainPen() const { return foreground_.empty() && background_.empty(); }
    const ModelCell& At(int column, int line) const { return cells_[Index(column, line)]; }
    bool Written(int column, int line) const { return written_[Index(column, line)]; }
    void ForgetWritten() { written_.assign(written_.size(), false); }
    // Sequences the model does not know, which a test should not have seen.
    const std::vector<std::string>& Unknown() const { return unknown_; }

    void Feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
                if (end == bytes.size()) return;
                Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (c == '\n') {
                column_ = 0;  // a pty's onlcr makes it CR LF
                Down(true);
                i += 1;
            } else if (c == '\r') {
                column_ = 0;
                pendingWrap_ = false;
                i += 1;
            } else {
                char32_t glyph = 0;
                const std::size_t used = DecodeUtf8(bytes, i, glyph);
                Put(glyph);
                // A decoder result of 0 still moves on by one byte, so the loop ends on any input.
                i += used > 0 ? used : 1;
            }
        }
    }

  private:
    std::size_t Index(int column, int line) const {
        return static_cast<std::size_t>(line * columns_ + column);
    }

    void Down(bool scrolls) {
        pendingWrap_ = false;
        if (line_ + 1 < rows_) {
            ++line_;
            return;
        }
        if (!scrolls) return;
        // On the last row the cursor stays and the rows move up: the top one is dropped, a blank
        // one is added, and the written flags move with their cells.
        cells_.erase(cells_.begin(), cells_.begin() + columns_);
        cells_.resize(static_cast<std::size_t>(columns_ * rows_));
        written_.erase(written_.begin(), written_.begin() + columns_);
        written_.resize(cells_.size(), false);
    }

    void Put(char32_t glyph) {
        // On 3 columns, abc leaves the cursor on column 2 with the wrap pending; d then goes to
        // column 0 of the next line. A line feed right after abc clears the wrap, so a full line
        // leaves no empty one below it.
        if (pendingWrap_) {
            column_ = 0;
            Down(true);
        }
        const std::size_t at = Index(column_, line_);
        cells_[at] = {glyph, foreground_, background_};
        written_[at] = true;
        if (column_ + 1 < columns_)
            ++column_;
        else
            pendingWrap_ = true;
    }

    static int Count(std::string_view parameters) {
        // A missing count or 0 means 1, so both move the cursor one step.
        if (parameters.empty()) return 1;
        const int n = std::stoi(std::string(parameters));
        return n < 1 ? 1 : n;
    }

    void Sequence(std::string_view parameters, char final) {
        switch (final) {
            case 'A':
                line_ = std::max(0, line_ - Count(parameters));
                pendingWrap_ = false;
                return;
            case 'B':
                line_ = std::min(rows_ - 1, line_ + Count(parameters));
                pendingWrap_ = false;
                return;
            case 'C':
                column_ = std::min(columns_ - 1, column_ + Count(parameters));
                pendingWrap_ = false;
                return;
            case 'G':
                // CHA counts from 1 and column_ from 0: on 80 columns, 1 gives 0 and 200 is held
                // to 79.
                column_ = std::min(columns_, Count(parameters)) - 1;
                pendingWrap_ = false;
                return;
            case 'J':
                if (parameters.empty()) {
                    // Clears from the cursor to the end of the screen and leaves the cursor and
                    // the written flags as they are. ED with a parameter ends up in unknown_.
                    for (std::size_t i = Index(column_, line_); i < cells_.size(); ++i)
                        cells_[i] = {};
                    return;
                }
                break;
            case 'm':
                Sgr(std::string(parameters));
                return;
            case 'l':
            case 'h':
                if (parameters == "?25") {
                    cursorShown_ = final == 'h';
                    return;
                }
                break;
            default:
                break;
        }
        unknown_.push_back(std::string(parameters) + final);
    }

    // Keeps each layer's parameters as given: 38;… and 48;… set it, 39 and 49 and 0 clear it.
    void Sgr(const std::string& parameters) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t at; (at = parameters.find(';', from)) != std::string::npos; from = at + 1)
            parts.push_back(parameters.substr(from, at - from));
        // An empty parameter string still gives one empty part here, which is read as code 0, the
        // reset.
        parts.push_back(parameters.substr(from));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const int code = parts[i].empty() ? 0 : std::stoi(parts[i]);
            // 38 and 97 divide to 3 and 9, the foreground; 48 and 104 give 4 and 10, the
            // background.
            std::string* layer = code / 10 == 3 || code / 10 == 9 ? &foreground_ : &background_;
            if (code == 0) {
                foreground_.clear();
                background_.clear();
            } else if (code == 39 || code == 49) {
                layer->clear();
            } else if (code == 38 || code == 48) {
                // 38;5;196 has 2 parts after the 38, and 38;2;1;2;3 has 4. They are skipped below,
                // or the last 0 in 48;5;0 would be read as a reset.
                const std::size_t take = i + 1 < parts.size() && parts[i + 1] == "5" ? 2 : 4;
                std::string colour = parts[i];
                for (std::size_t k = 1; k <= take && i + k < parts.size(); ++k)
                    colour += ";" + parts[i + k];
                *layer = colour;
                i += take;
            } else {
                *layer = parts[i];
            }
        }
    }

    int columns_;
    int rows_;
    std::vector<ModelCell> cells_;
    std::vector<bool> written_;
    int line_ = 0;
    int column_ = 0;
    // Set once the last column is filled, while column_ still points at it; cursor moves clear it.
    bool pendingWrap_ = false;
    bool cursorShown_ = true;
    std::string foreground_;
    std::string background_;
    std::vector<std::string> unknown_;
};

}  // namespace tessaro::cli::test
