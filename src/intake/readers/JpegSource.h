#pragma once

#include <vector>

#include "intake/readers/JpegCost.h"  // jpeglib.h with what it needs

namespace tessaro {

// libjpeg's input from a FILE*, read in 64 KiB blocks. jpeg_stdio_src reads 4 KiB at a time,
// which for a photo of a few megabytes means a read system call for every 4 KiB, a cost that
// shows next to a decode that skips most rows. Otherwise it behaves as jpeg_stdio_src does: an
// empty file is JERR_INPUT_EMPTY, and a file that ends early gets a warning and a made-up end
// marker, so a truncated photo still shows the rows it holds.
class JpegFileSource {
  public:
    explicit JpegFileSource(std::FILE* file);
    JpegFileSource(const JpegFileSource&) = delete;
    JpegFileSource& operator=(const JpegFileSource&) = delete;

    // libjpeg reads through this source until it is destroyed or replaced; it must outlive cinfo's
    // use of it.
    void AttachTo(j_decompress_ptr cinfo);

  private:
    static JpegFileSource& Of(j_decompress_ptr cinfo);
    static void Init(j_decompress_ptr cinfo);
    static boolean Fill(j_decompress_ptr cinfo);
    static void Skip(j_decompress_ptr cinfo, long count);
    static void Term(j_decompress_ptr cinfo);

    // First member, so libjpeg's pointer to it is a pointer to the whole source.
    jpeg_source_mgr pub_{};
    std::FILE* file_;
    bool startOfFile_ = true;
    std::vector<JOCTET> buffer_;
};

}  // namespace tessaro
