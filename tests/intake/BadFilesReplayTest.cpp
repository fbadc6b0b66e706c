// Every picture in tests/data/bad/ is one some reader once had to survive (or a fuzzer found
// crashing). Each must be refused with DecodeError or ResourceError: never read as a picture,
// never a crash or any other exception. Files of other kinds there (settings files, ...) belong
// to other parsers' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/File.h"
#include "base/Paths.h"
#include "intake/Intake.h"
#include "intake/KindTable.h"
#include "intake/ReaderFactory.h"
#include "support/ProbeSink.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> BadFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TESSARO_TEST_DATA) / "bad")) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(BadFilesReplay, EveryBadFileIsRefused) {
    std::size_t pictures = 0;
    for (const fs::path& path : BadFiles()) {
        SCOPED_TRACE(path.filename().string());
        const std::string ext = path.extension().string();
        const PictureKindInfo* kind =
            FindKind(ext.empty() ? ext : ext.substr(1), KindSet::Converter);
        if (kind == nullptr) continue;
        auto reader = MakeReader(*kind);
        ++pictures;
        const FilePtr file(std::fopen(path.c_str(), "rb"));
        ASSERT_NE(file, nullptr);
        test::ProbeSink sink(std::uint64_t{1} << 24);
        try {
            reader->Read(file.get(), sink);
            ADD_FAILURE() << "read as a picture";
        } catch (const DecodeError&) {
        } catch (const ResourceError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "unexpected error: " << e.what();
        }
    }
    EXPECT_GT(pictures, 0u);
}

// The fault each file is named after, as the reason the load reports. A name's prefix is its
// kind; the rest says what is wrong, and a new file must be added here.
const std::map<std::string, ErrorReason> kExpectedReasons = {
    {"bmp_bitfields_gap_in_mask.bmp", ErrorReason::DamagedPicture},
    {"bmp_header_size_past_end.bmp", ErrorReason::DamagedPicture},
    {"bmp_height_int_min.bmp", ErrorReason::DamagedPicture},
    {"bmp_huge_dimensions.bmp", ErrorReason::PictureTooLarge},
    {"bmp_palette_count_overflow.bmp", ErrorReason::DamagedPicture},
    {"bmp_pixel_offset_past_end.bmp", ErrorReason::DamagedPicture},
    {"bmp_rle4_literal_cut_short.bmp", ErrorReason::DamagedPicture},
    {"bmp_rle8_delta_past_top.bmp", ErrorReason::DamagedPicture},
    {"bmp_rle8_overrun.bmp", ErrorReason::DamagedPicture},
    {"bmp_rle8_paint_above_top.bmp", ErrorReason::DamagedPicture},
    {"bmp_rle_top_down.bmp", ErrorReason::DamagedPicture},
    {"bmp_truncated_pixels.bmp", ErrorReason::DamagedPicture},
    {"bmp_zero_height_huge_width.bmp", ErrorReason::PictureTooLarge},
    {"emf_bad_signature.emf", ErrorReason::DamagedPicture},
    {"emf_header_smaller_than_fields.emf", ErrorReason::DamagedPicture},
    {"emf_huge_frame.emf", ErrorReason::PictureTooLarge},
    {"emf_size_past_end.emf", ErrorReason::DamagedPicture},
    {"emf_upside_down_frame.emf", ErrorReason::DamagedPicture},
    {"gif_frame_outside_screen.gif", ErrorReason::DamagedPicture},
    {"gif_huge_screen.gif", ErrorReason::PictureTooLarge},
    {"gif_truncated_image_data.gif", ErrorReason::DamagedPicture},
    {"ico_colour_table_past_end.ico", ErrorReason::DamagedPicture},
    {"ico_entry_offset_past_end.ico", ErrorReason::DamagedPicture},
    {"ico_entry_size_past_end.ico", ErrorReason::DamagedPicture},
    {"ico_huge_bitmap.ico", ErrorReason::PictureTooLarge},
    {"ico_missing_and_mask.ico", ErrorReason::DamagedPicture},
    {"ico_odd_bitmap_height.ico", ErrorReason::DamagedPicture},
    {"ico_png_bad_crc.ico", ErrorReason::DamagedPicture},
    {"ico_zero_entries.ico", ErrorReason::DamagedPicture},
    {"ico_zero_height_huge_width.ico", ErrorReason::PictureTooLarge},
    {"ico_zero_width_millions_of_rows.ico", ErrorReason::PictureTooLarge},
    {"jpeg_truncated.jpg", ErrorReason::DamagedPicture},
    {"png_bad_crc.png", ErrorReason::DamagedPicture},
    {"tiff_bad_ifd.tif", ErrorReason::DamagedPicture},
    {"tiff_one_tile_over_budget.tif", ErrorReason::MemoryBudgetOver},
    {"webp_animation_canvas_over_budget.webp", ErrorReason::MemoryBudgetOver},
    {"webp_truncated_vp8l.webp", ErrorReason::DamagedPicture},
    {"wmf_bad_checksum.wmf", ErrorReason::DamagedPicture},
    {"wmf_empty_bounding_box.wmf", ErrorReason::DamagedPicture},
    {"wmf_huge_bounding_box.wmf", ErrorReason::PictureTooLarge},
    {"wmf_no_placeable_header.wmf", ErrorReason::DamagedPicture},
    {"wmf_records_past_end.wmf", ErrorReason::DamagedPicture},
    {"wmf_zero_units_per_inch.wmf", ErrorReason::DamagedPicture},
};

// Read as the converter reads them (it knows every kind), each bad picture gives the reason its
// name states, and a damaged one names its kind.
TEST(BadFilesReplay, EachBadFileGivesTheReasonItIsNamedAfter) {
    for (const fs::path& path : BadFiles()) {
        const std::string name = path.filename().string();
        if (!FindKind(ExtensionOf(name), KindSet::Converter)) continue;
        SCOPED_TRACE(name);
        const auto expected = kExpectedReasons.find(name);
        ASSERT_NE(expected, kExpectedReasons.end()) << "no reason listed for this file";
        try {
            LoadCentreSampled(PictureSource::FromPath(path.string()), RasterShape{40}, {},
                              kConverterRules);
            ADD_FAILURE() << "read as a picture";
        } catch (const Error& e) {
            EXPECT_EQ(static_cast<int>(e.Reason()), static_cast<int>(expected->second)) << e.what();
            if (e.Reason() == ErrorReason::DamagedPicture) {
                EXPECT_EQ(e.Subject(), ExtensionOf(name));
            }
        }
    }
}

}  // namespace
}  // namespace tessaro
