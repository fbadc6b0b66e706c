#include <png.h>

#include <csetjmp>
#include <new>
#include <string>
#include <vector>

#include "base/Error.h"
#include "engine/Documents.h"
#include "engine/documents/CellPainter.h"
#include "engine/documents/DocumentStream.h"

namespace tessaro {
namespace {

// libpng's write and info structures, destroyed together.
struct PngHandles {
    PngHandles() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngHandles() { png_destroy_write_struct(&png, info ? &info : nullptr); }
    PngHandles(const PngHandles&) = delete;
    PngHandles& operator=(const PngHandles&) = delete;

    // libpng's own error function would print; ours only goes back to the guarded call.
    static void OnError(png_structp p, png_const_charp) { png_longjmp(p, 1); }
    static void OnWarning(png_structp, png_const_charp) {}

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// What a guarded step works on. Plain data: libpng may jump out of the step.
struct PngStep {
    png_structp png;
    png_infop info;
    const std::uint8_t* row;
    std::uint32_t width;
    std::uint32_t height;
};

// The header, and how the rows are packed: checked by libpng, so guarded as every other call.
void Begin(const PngStep& s) {
    // Our own cap on the picture's size is the limit; libpng's default refuses a picture of more
    // than a million pixels across, which a wide line of cells can be.
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(s.png, s.info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Cells are flat runs of colour: NONE or SUB wins nearly every row, and trying the others
    // would only cost time.
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB);
    png_set_compression_level(s.png, 6);
    png_write_info(s.png, s.info);
}

// The one place libpng jumps back to. Each step calls libpng and nothing else, so the jump never
// skips a destructor; a step that fails reports it here instead.
bool Guarded(void (*step)(const PngStep&), const PngStep& arg) {
    if (setjmp(png_jmpbuf(arg.png))) return false;
    step(arg);
    return true;
}

// libpng's bytes are added to the document stream, which writes them in large pieces and raises
// its own IoError outside libpng. Running out of memory here cannot raise through C.
void AppendBytes(png_structp png, png_bytep data, std::size_t size) {
    auto* stream = static_cast<DocumentStream*>(png_get_io_ptr(png));
    try {
        stream->Pending().append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// The stream flushes when it is done; libpng's own flush would take it for a stdio stream.
void FlushNothing(png_structp) {}

void Require(bool done) {
    if (!done) throw ResourceError();
}

}  // namespace

void WritePng(std::FILE* out, const CellLines& lines, const PicturePage& page,
              const std::string& name) {
    // Before anything is allocated: the size a picture's cells ask for may be any.
    const PictureExtent extent = ExtentOf(lines, page.cell);
    // A PNG has at least one pixel; the converter never makes a picture without.
    if (extent.width == 0 || extent.height == 0)
        throw Error("Image has no pixels", {ErrorReason::InvalidOperation, {}, 0, {}});
    const auto columns = static_cast<std::size_t>(lines.Columns());
    const std::size_t stride = std::size_t{3} * extent.width;
    try {
        CellPainter painter(page);
        DocumentStream stream(out, name, "");
        PngHandles handles;
        Require(handles.png && handles.info);
        png_set_write_fn(handles.png, &stream, AppendBytes, FlushNothing);
        PngStep step{handles.png, handles.info, nullptr, extent.width, extent.height};
        Require(Guarded(Begin, step));

        std::vector<Cell> scratch(columns);
        // One line of cells' pixel rows at a time: never the whole picture.
        std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(page.cell.height));
        for (int line = 0; line < lines.Lines(); ++line) {
            painter.PaintLine(lines.LineCells(line, scratch.data()), columns, rows.data(), stride);
            for (int y = 0; y < page.cell.height; ++y) {
                step.row = rows.data() + static_cast<std::size_t>(y) * stride;
                Require(Guarded(
                    [](const PngStep& s) { png_write_row(s.png, const_cast<png_bytep>(s.row)); },
                    step));
                stream.EndLine();
            }
        }
        Require(Guarded([](const PngStep& s) { png_write_end(s.png, s.info); }, step));
        stream.Flush();
    } catch (const std::bad_alloc&) {
        throw ResourceError();
    }
}

}  // namespace tessaro
