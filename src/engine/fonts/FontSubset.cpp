/*
 * Cuts a font held in memory down to the requested characters and returns the result as a new font
 * file. The bytes pass through a chain of HarfBuzz objects: a blob over the caller's memory, a
 * face on it, an input with the code points, the subset face and the blob of its bytes. Each has
 * an owning pointer, so a throw at one step releases what earlier steps made.
 */
#include "engine/fonts/FontSubset.h"

#include <hb-subset.h>

#include <limits>
#include <memory>

#include "base/Error.h"

namespace tessaro::fonts {
namespace {

template <typename T, void (*Destroy)(T*)>
struct Destroyer {
    // The destroy function is a template argument, so the deleter carries no state.
    void operator()(T* p) const { Destroy(p); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, Destroyer<hb_blob_t, hb_blob_destroy>>;
using FacePtr = std::unique_ptr<hb_face_t, Destroyer<hb_face_t, hb_face_destroy>>;
using InputPtr =
    std::unique_ptr<hb_subset_input_t, Destroyer<hb_subset_input_t, hb_subset_input_destroy>>;

[[noreturn]] void Unusable(const char* what) {
    throw Error(what, {ErrorReason::FontUnusable, {}, 0, {}});
}

}  // namespace

std::vector<std::uint8_t> SubsetFont(std::span<const std::uint8_t> font, unsigned faceIndex,
                                     std::span<const char32_t> codes) {
    // HarfBuzz takes the length as unsigned; the cast below would silently shorten a larger one.
    if (font.size() > std::numeric_limits<unsigned>::max()) Unusable("Font file is too large");
    // HarfBuzz reads the caller's bytes in place: nothing is kept past this call.
    BlobPtr blob(hb_blob_create_or_fail(reinterpret_cast<const char*>(font.data()),
                                        static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY,
                                        nullptr, nullptr));
    if (!blob) throw ResourceError();
    // hb_face_create gives the empty face rather than null for bytes it cannot read.
    if (faceIndex >= hb_face_count(blob.get())) Unusable("Font file cannot be read");
    FacePtr face(hb_face_create(blob.get(), faceIndex));
    if (hb_face_get_glyph_count(face.get()) == 0) Unusable("Font file holds no glyphs");

    InputPtr input(hb_subset_input_create_or_fail());
    if (!input) throw ResourceError();
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (const char32_t code : codes) hb_set_add(unicodes, code);
    // hb_set_add reports no failure itself. Without this check, a set that ran out of memory would
    // quietly lose characters.
    if (hb_set_allocation_successful(unicodes) == 0) throw ResourceError();
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);

    FacePtr subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) Unusable("Font file cannot be subset");
    BlobPtr bytes(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes.get(), &length);
    if (data == nullptr || length == 0) Unusable("Font file cannot be subset");
    // The data belongs to the blob, which is released on return, so the caller gets a copy.
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(begin, begin + length);
}

}  // namespace tessaro::fonts
