/*
 * Turns an Error into the converter's own English wording. DescribeForConverter switches on the
 * reason and fills the sentence with the error's path, subject, counts, cause or system error
 * number. What a detail holds depends on the reason: Needed is a bit depth in one case, a frame
 * number in another and a number of bytes in a third. The helpers before it build the parts that
 * several cases share or that need a choice of their own, such as the list of picture kinds and
 * the font warning. Nothing is kept between calls.
 */
#include "cli/Describe.h"

#include "base/AsciiCase.h"
#include "base/Format.h"
#include "cli/Sizes.h"
#include "engine/Engine.h"
#include "intake/Intake.h"

namespace tessaro::cli {
namespace {

// "png, jpg, jpeg, bmp, tif, tiff, ico, emf, wmf, gif, webp": the window's open dialog order,
// then the converter's own kinds.
std::string SupportedKinds(const char* separator, const char* last) {
    const auto kinds = RegisteredKinds(KindSet::Converter);
    std::string list;
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
        // The first entry gets nothing in front of it, the final one gets `last` and those between
        // get `separator`. Three kinds a, b and c with ", " and " or " read "a, b or c"; a single
        // kind gets neither string.
        if (it != kinds.rbegin()) list += std::next(it) == kinds.rend() ? last : separator;
        list += it->extension;
    }
    return list;
}

// "icons" or "metafiles" for the kinds that cannot take a scaled raster.
std::string KindPlural(const std::string& extension) {
    // An extension the converter does not register gives null and takes the general wording at the
    // end, as the remaining kinds do: "gif" becomes "GIF pictures".
    const PictureKindInfo* kind = FindKind(extension, KindSet::Converter);
    if (kind != nullptr && kind->kind == PictureKind::Icon) return "icons";
    if (kind != nullptr && kind->kind == PictureKind::Metafile) return "metafiles";
    return AsciiUpper(extension) + " pictures";
}

bool IsMetafile(const std::string& extension) {
    const PictureKindInfo* kind = FindKind(extension, KindSet::Converter);
    return kind != nullptr && kind->kind == PictureKind::Metafile;
}

// Zero stands for no system error; the text then stays bare, without a colon and a message that
// would explain nothing.
std::string WithCause(const std::string& text, int systemError) {
    return systemError != 0 ? text + ": " + SystemMessage(systemError) : text;
}

// A styled page that names its text font: a warning, since the page is written all the same.
std::string FontNotEmbedded(const Error& error) {
    // Reads "subject (path)", or the path alone when the error has no subject.
    const std::string font =
        error.Subject().empty() ? error.Path() : error.Subject() + " (" + error.Path() + ")";
    constexpr const char* kInstead = "; the page names it instead";
    if (error.Found() == "licence")
        return "the font " + font + " may not be embedded: its licence forbids it" + kInstead;
    if (error.Found() == "cff")
        return "the font " + font +
               " is not embedded: its outlines are CFF, which are not fitted "
               "to the page's cells" +
               kInstead;
    // Without a path there is no font to speak of, so this sentence brings its own ending: the
    // "it" of kInstead would have nothing to refer to.
    if (error.Path().empty())
        return "no monospace font to embed in the page: fontconfig offers none; the page names "
               "one instead";
    // Exactly one explanation follows the colon: the system's message when there is an error
    // number, else the remark about a damaged file. Adding both would give the sentence two
    // causes.
    return WithCause("the font " + error.Path() + " cannot be embedded" +
                         (error.SystemError() == 0 ? ": it is damaged or no font" : ""),
                     error.SystemError()) +
           kInstead;
}

}  // namespace

std::string DescribeForConverter(const Error& error) {
    const std::string& path = error.Path();
    const std::string& subject = error.Subject();
    // The switch has no default label and names the reasons without a wording at its end, so a
    // compiler's -Wswitch can point out a reason that is added to the enumeration and forgotten
    // here.
    switch (error.Reason()) {
        case ErrorReason::UnknownExtension:
            return "unsupported picture type ." + subject +
                   " (supported: " + SupportedKinds(", ", ", ") + ")";
        case ErrorReason::MissingExtension:
            return "the name has no extension, so the kind of picture is unknown (" +
                   SupportedKinds(", ", " or ") + ")";
        case ErrorReason::CannotOpen:
            return WithCause("cannot be opened", error.SystemError());
        case ErrorReason::CannotCreate:
            return WithCause("cannot create " + path, error.SystemError());
        // An empty path means the document was going to standard output.
        case ErrorReason::CannotWrite:
            return WithCause("cannot write " + (path.empty() ? "standard output" : path),
                             error.SystemError());
        case ErrorReason::CannotClose:
            return WithCause("cannot close " + path, error.SystemError());
        case ErrorReason::DamagedPicture:
            return "damaged " + AsciiUpper(subject) + " picture (or not one at all)";
        case ErrorReason::UnsupportedDepth:
            return std::to_string(error.Needed()) + "-bit " + subject +
                   " pictures are not supported";
        case ErrorReason::PictureTooLarge:
            return "picture too large: more than " + std::to_string(kMaxPicturePixels) + " pixels";
        case ErrorReason::OutOfResources:
            return "not enough memory for this picture";
        case ErrorReason::MemoryBudgetOver:
            return "picture needs " + FormatSize(error.Needed()) +
                   " of working memory, over the limit of " + FormatSize(error.Allowed()) +
                   " (raise it with --memory-limit)";
        case ErrorReason::ScanBudgetOver:
            return "picture needs too much decoding work (" + std::to_string(error.Needed()) +
                   " blocks, over the limit of " + std::to_string(error.Allowed()) +
                   "): too many progressive scans (raise it with --scan-limit)";
        case ErrorReason::CellBudgetOver:
            return "document would have " + std::to_string(error.Needed()) +
                   " characters, over the limit of " + std::to_string(error.Allowed()) +
                   " (raise it with --cell-limit)";
        case ErrorReason::FrameBudgetOver:
            return "animation has too many frames: " + std::to_string(error.Needed()) +
                   " pixels of frames, over the limit of " + std::to_string(error.Allowed());
        // Needed is the frame asked for and Allowed the number the picture has: 5 and 3 give "has
        // only 3 frames, not frame 5".
        case ErrorReason::FrameMissing:
            return "has only " + std::to_string(error.Allowed()) +
                   (error.Allowed() == 1 ? " frame" : " frames") + ", not frame " +
                   std::to_string(error.Needed());
        case ErrorReason::PageBudgetOver:
            return "the animated page could take " + FormatSize(error.Needed()) +
                   ", over the limit of " + FormatSize(error.Allowed()) +
                   " (choose a smaller --width, or one frame with --frame)";
        case ErrorReason::CannotScaleKind:
            // Metafiles are worded here, before KindPlural is asked, so its "metafiles" answer can
            // come up only through CannotCopyKind below.
            if (IsMetafile(subject))
                return "vector metafiles (." + subject + ") cannot be rendered";
            return KindPlural(subject) + " (." + subject + ") cannot be scaled";
        case ErrorReason::CannotCopyKind:
            return KindPlural(subject) + " (." + subject + ") cannot be converted to pixels";
        case ErrorReason::NegativeWidth:
            return "the width must not be negative";
        case ErrorReason::DivisionByZero:
        case ErrorReason::InvalidOperation:
            return "the picture has no columns, so its height cannot be computed";
        case ErrorReason::DecoderUnavailable: {
            const std::string start = "the " + subject + " decoder is not available: ";
            // The most telling detail wins: a stated cause first, then the name of the decoder
            // that was found in the file at `path`, and with neither of them the remark about
            // another build.
            if (!error.Cause().empty()) return start + error.Cause();
            if (!error.Found().empty())
                return start + path + " holds the " + error.Found() + " decoder";
            return start + path + " belongs to another build";
        }
        case ErrorReason::FontNotEmbedded:
            return FontNotEmbedded(error);
        case ErrorReason::NoFont:
        case ErrorReason::FontUnusable:
        case ErrorReason::TransferFailed:
        case ErrorReason::TransferCancelled:
        case ErrorReason::Unspecified:
            break;
    }
    // Reached by the reasons that break out of the switch.
    return error.what();
}

}  // namespace tessaro::cli
