#pragma once
// Intake's front doors, one for each way a picture is read: whole for the window, centre-sampled
// for the converter's ramps, averaged over areas for the symbol styles and the window's
// preview, and frame by frame, sampled either way, for a picture that moves. Each takes its picture from a PictureSource and checks alike, once each and in this
// order: a negative width, (for areas) the sub-sample grid, the kind the extension names, the
// file, the kind's reader (a module), the content, the size the picture gets, and last whether
// the kind takes a raster back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Raster.h"
#include "engine/SubsampleGrid.h"
#include "intake/DecodeBudget.h"
#include "intake/KindTable.h"
#include "intake/PictureSource.h"
#include "intake/RasterShape.h"

namespace tessaro {

// The displayed picture: its kind (which decides whether a scaled raster can be written back)
// and its pixels, already laid over white. A metafile holds a white raster of its size.
struct DisplayedPicture {
    const PictureKindInfo* kind = nullptr;
    Raster pixels;
};

// The picture's pixels as a raster, as the save copies them. A metafile cannot be copied this
// way and raises ConversionError.
Raster CopyPictureToRaster(const DisplayedPicture& picture);

// What the main window shows: the displayed picture (none before the first successful read)
// and whether a load has ever completed.
struct PictureState {
    std::optional<DisplayedPicture> displayed;
    bool loaded = false;
};

// The window's door. Reads the picture anew, of the window's kinds, and scales it to `width`
// pixels, the height following the picture's aspect ratio. On success the displayed picture
// holds the scaled pixels and `loaded` is true. When the file cannot be read, the state is
// unchanged. When the read picture cannot be scaled (width 0 picture, raster too large, an icon
// or metafile refusing the scaled raster), it is displayed unscaled and `loaded` keeps its value.
// A negative width is refused before anything is read.
void LoadAndScalePicture(PictureState& state, const PictureSource& source, int width);

// Where a caller reads differently from the window: which kinds it knows, and whether an icon is
// scaled like any other picture instead of being refused as one that cannot take a raster.
struct IntakeRules {
    KindSet kinds = KindSet::Window;
    bool scaleIcons = false;
};
// The converter reads GIF and WebP too, and scales icons; metafiles it still cannot render.
inline constexpr IntakeRules kConverterRules{KindSet::Converter, true};

// The centre-sampled door: the raster LoadAndScalePicture would display for this picture at the
// shape's width, with the same errors (at cell aspect 1 and without a line limit; RasterShape
// says what the others do), but decoded without holding the whole picture: only the rows and
// columns that the scaling reads are kept, and JPEG rows that no output row needs are not decoded
// at all. The budget bounds what the reader may cost on top of the kept rows, and the raster's
// cells (BudgetError(CellBudgetOver)). The rules, when given, widen what is read beyond the
// window's behaviour.
Raster LoadCentreSampled(const PictureSource& source, const RasterShape& shape,
                         const DecodeBudget& budget = {}, const IntakeRules& rules = {});

// What the area averages are taken of. Exact: the picture's own pixels, every one decoded. A
// JPEG may instead be decoded through libjpeg's DCT scaling (OfReducedDecode), at the smallest
// scale (1/8 … 8/8) that still leaves every sub-sample at least one whole scaled pixel, and those
// pixels are averaged, each weighing the part of the picture it stands for. That leaves out
// most of the inverse DCT, but a scaled pixel is its block's mean in coded YCbCr, not in light:
// on photographs the averages differ from the exact ones by a few codes, on detail finer than a
// block with strong contrast by far more (a white pixel in each black 8 × 8 block is 34 exact,
// 4 reduced). Other kinds are always read whole.
enum class PixelAreas { Exact, OfReducedDecode };

// The averaging runs on a thread of its own beside the decoding for pictures of at least
// minPixels decoded pixels. onFinalRows, when given, sees the sub-samples so far and how many rows
// of them are final as those rows become final, on the averaging's thread, so that whatever the
// caller makes of them can start before the picture ends. What it throws stops the reading; rows
// that only the end of the picture settles are not reported. The result is the same either way.
//
// cellsHeld tells what that consumer keeps for a document of columns × lines cells; it is charged
// to the budget together with the sub-samples, before either is allocated.
struct AreaStreaming {
    std::function<void(const Raster& sampled, std::uint64_t rows)> onFinalRows;
    // Below this many pixels a thread costs more than it wins (RowPipeline::kWorthAThread).
    static constexpr std::uint64_t kWorthAThread = std::uint64_t{1} << 16;
    std::uint64_t minPixels = kWorthAThread;
    std::function<std::uint64_t(std::uint64_t columns, std::uint64_t lines)> cellsHeld = nullptr;
};

// The area-sampled door. The cells are the ones the shape gives (the same columns and lines as
// centre sampling, with the same errors); the result is (columns·grid.x) × (lines·grid.y)
// sub-samples, each the box average, over white, of the picture's pixels whose area it covers.
// Pixels cut by a sub-sample's edge count with the part inside it, and the average is taken in
// linear light. Where a sub-sample covers less than one pixel it takes the pixel under its
// centre. The picture is read as a stream and never held whole: one band of sums and, where a
// cell has more than one, the sub-samples are kept, all charged to the budget
// (BudgetError(MemoryBudgetOver) before they are allocated), and the reader is held to the budget
// as for centre sampling. std::invalid_argument for a grid outside 1 … kMaxSubsamples.
Raster LoadAreaSampled(const PictureSource& source, const RasterShape& shape, SubsampleGrid grid,
                       const DecodeBudget& budget = {}, const IntakeRules& rules = {},
                       const AreaStreaming& streaming = {}, PixelAreas areas = PixelAreas::Exact);

// Pictures that move (GIF, WebP). Every kind opens as an animation: a still picture, or one of a
// single frame, is one frame that does not move, read as the still doors read it.

// What an animation holds, read from its records without decoding a pixel: enough for a writer
// to check its budget (frames × cells, the page's bytes) before the work starts.
struct AnimationTimeline {
    // The canvas every frame covers; 0 × 0 for a still picture, whose header is not read here.
    std::uint32_t canvasWidth = 0;
    std::uint32_t canvasHeight = 0;
    // How many times the whole plays, as browsers play it: 0 for ever. A GIF's loop block says
    // how often it repeats after the first play (N plays N + 1 times), a WebP's how often it
    // plays; without one, once.
    std::uint32_t plays = 1;
    // One a frame, each as shown: a delay of 10 ms or less is 100 ms. A still picture has one
    // frame of 0 ms.
    std::vector<std::uint32_t> durationsMs;
    // False when the file breaks off or is damaged after these frames: reading them gives them
    // and then raises DecodeError (DamagedPicture), as any damaged frame does.
    bool whole = true;

    std::uint64_t Frames() const { return durationsMs.size(); }
    bool Moves() const { return durationsMs.size() > 1; }
};

// The timeline alone, for the whole file: a GIF's records with their image data skipped, a WebP's
// chunks. Refuses as the animation door does (below) what that would refuse before its first
// frame: the kind, the file, a damaged header, a canvas over the limits, and the frames' pixels
// over the budget's framePixels (BudgetError(FrameBudgetOver)).
AnimationTimeline ReadAnimationTimeline(const PictureSource& source, const DecodeBudget& budget = {},
                                        const IntakeRules& rules = {});

// How each frame is sampled: as LoadCentreSampled samples a still picture (no grid, the ramps'
// one pixel a cell), or as LoadAreaSampled averages it exactly (a grid: the symbol styles'
// sub-samples), so that the frames of a style are matched as its stills are. cellsHeld is charged
// with each frame's sub-samples, as AreaStreaming::cellsHeld. The frames of GIF and WebP are
// averaged exactly; stillAreas says what a still picture's areas are taken of.
struct FrameSampling {
    RasterShape shape;
    std::optional<SubsampleGrid> areas;
    std::function<std::uint64_t(std::uint64_t columns, std::uint64_t lines)> cellsHeld = nullptr;
    PixelAreas stillAreas = PixelAreas::Exact;
};

// A frame sampled to the shape: the raster the still door gives for that frame's canvas, and how
// long it is shown (0 for a still picture).
struct SampledFrame {
    Raster pixels;
    std::uint32_t durationMs = 0;
    std::uint64_t number = 0;  // 1 for the first frame
};

// The animation door. Opening reads the timeline first and refuses an animation whose frames'
// pixels pass the budget's framePixels (BudgetError(FrameBudgetOver)) before any frame is
// decoded; then it starts the frames. Memory holds the decoder's two canvases, the frame being
// sampled and four bytes a frame of durations, whatever the length. A still picture, or one frame
// alone, is read through the still door at the first Next, with that door's errors.
//
// A damaged frame raises DecodeError (DamagedPicture of the kind) from the Next that reaches it,
// after every frame before it was given.
class Animation {
  public:
    Animation(const PictureSource& source, const FrameSampling& sampling,
              const DecodeBudget& budget = {}, const IntakeRules& rules = {});
    ~Animation();
    Animation(Animation&&) noexcept;
    Animation& operator=(Animation&&) noexcept;

    const AnimationTimeline& Timeline() const;
    bool Moves() const { return Timeline().Moves(); }
    // As the timeline says; the converter's --loop decides over it for itself.
    std::uint32_t Plays() const { return Timeline().plays; }

    // The next frame, sampled; false after the last.
    bool Next(SampledFrame& frame);
    // Composites the next frame without sampling it (a player's late frame, a --frame before the
    // one asked for); its duration, or nothing after the last.
    std::optional<std::uint32_t> Skip();
    // Back to the first frame for another play: the file is read again from its start, and the
    // frames' pixels count afresh against the budget.
    void Rewind();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// One frame as a still, sampled as FrameSampling says: frame 1 is the first (of a still picture,
// the picture itself). Every frame before it is composited, none sampled. A frame past the end
// raises Error(FrameMissing) with the frame asked for as needed and the frames there are as
// allowed, before any is decoded where the timeline tells.
Raster LoadFrameSampled(const PictureSource& source, std::uint64_t frame,
                        const FrameSampling& sampling, const DecodeBudget& budget = {},
                        const IntakeRules& rules = {});

}  // namespace tessaro
