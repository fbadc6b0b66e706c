/*
 * Feeds libjpeg from a FILE* through one reusable block buffer. AttachTo installs pub_ as the
 * source, libjpeg then calls Fill or Skip as it consumes bytes, and Of leads each callback back to
 * its object.
 */
#include "intake/readers/JpegSource.h"

#include <jerror.h>

#include <cstddef>
#include <type_traits>

namespace tessaro {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

JpegFileSource::JpegFileSource(std::FILE* file) : file_(file), buffer_(kBlock) {
    // Of casts libjpeg's pointer to pub_ back to the whole object, which the language permits only
    // for a standard-layout class.
    static_assert(std::is_standard_layout_v<JpegFileSource>);
    pub_.init_source = Init;
    pub_.fill_input_buffer = Fill;
    pub_.skip_input_data = Skip;
    pub_.resync_to_restart = jpeg_resync_to_restart;
    pub_.term_source = Term;
}

void JpegFileSource::AttachTo(j_decompress_ptr cinfo) {
    // An empty buffer makes libjpeg's first read call Fill.
    pub_.next_input_byte = nullptr;
    pub_.bytes_in_buffer = 0;
    cinfo->src = &pub_;
}

JpegFileSource& JpegFileSource::Of(j_decompress_ptr cinfo) {
    return *reinterpret_cast<JpegFileSource*>(cinfo->src);
}

void JpegFileSource::Init(j_decompress_ptr cinfo) {
    Of(cinfo).startOfFile_ = true;
}

boolean JpegFileSource::Fill(j_decompress_ptr cinfo) {
    JpegFileSource& self = Of(cinfo);
    std::size_t got = std::fread(self.buffer_.data(), 1, self.buffer_.size(), self.file_);
    if (got == 0) {
        // Only a read that fails before any data has arrived means an empty file; later it means a
        // cut-off one.
        if (self.startOfFile_) {
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        }
        WARNMS(cinfo, JWRN_JPEG_EOF);
        self.buffer_[0] = 0xFF;
        self.buffer_[1] = JPEG_EOI;
        got = 2;
    }
    self.pub_.next_input_byte = self.buffer_.data();
    self.pub_.bytes_in_buffer = got;
    self.startOfFile_ = false;
    return TRUE;
}

void JpegFileSource::Skip(j_decompress_ptr cinfo, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr& pub = Of(cinfo).pub_;
    std::size_t left = static_cast<std::size_t>(count);
    // With 65536 bytes buffered, a skip of 100000 refills once and then advances 34464 bytes.
    while (left > pub.bytes_in_buffer) {
        left -= pub.bytes_in_buffer;
        Fill(cinfo);  // never suspends: at the end it supplies an end marker
    }
    pub.next_input_byte += left;
    pub.bytes_in_buffer -= left;
}

void JpegFileSource::Term(j_decompress_ptr) {}

}  // namespace tessaro
