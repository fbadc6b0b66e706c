#include "cli/Describe.h"

#include <cctype>

#include "cli/MemoryBudget.h"
#include "intake/Intake.h"

namespace tessaro::cli {
namespace {

// "png, jpg, jpeg, bmp, tif, tiff, ico, emf, wmf, gif, webp": the window's open dialog order,
// then the converter's own kinds.
std::string SupportedKinds(const char* separator, const char* last) {
    const auto kinds = RegisteredKinds(KindSet::Converter);
    std::string list;
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
        if (it != kinds.rbegin()) list += std::next(it) == kinds.rend() ? last : separator;
        list += it->extension;
    }
    return list;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "icons" or "metafiles" for the kinds that cannot take a scaled raster.
std::string KindPlural(const std::string& extension) {
    const PictureKindInfo* kind = FindKind(extension, KindSet::Converter);
    if (kind != nullptr && kind->kind == PictureKind::Icon) return "icons";
    if (kind != nullptr && kind->kind == PictureKind::Metafile) return "metafiles";
    return Upper(extension) + " pictures";
}

bool IsMetafile(const std::string& extension) {
    const PictureKindInfo* kind = FindKind(extension, KindSet::Converter);
    return kind != nullptr && kind->kind == PictureKind::Metafile;
}

std::string WithCause(const std::string& text, int systemError) {
    return systemError != 0 ? text + ": " + SystemMessage(systemError) : text;
}

}  // namespace

std::string DescribeForConverter(const Error& error) {
    const std::string& path = error.Path();
    const std::string& subject = error.Subject();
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
        case ErrorReason::CannotWrite:
            return WithCause("cannot write " + (path.empty() ? "standard output" : path),
                             error.SystemError());
        case ErrorReason::CannotClose:
            return WithCause("cannot finish writing " + path, error.SystemError());
        case ErrorReason::DamagedPicture:
            return "damaged " + Upper(subject) + " picture (or not one at all)";
        case ErrorReason::PictureTooLarge:
            return "picture too large: more than " + std::to_string(kMaxPicturePixels) + " pixels";
        case ErrorReason::OutOfResources:
            return "not enough memory for this picture";
        case ErrorReason::MemoryBudgetOver:
        case ErrorReason::ScanBudgetOver:
        case ErrorReason::CellBudgetOver:
            if (const auto* budget = dynamic_cast<const BudgetError*>(&error))
                return BudgetMessage(*budget);
            return "picture needs more than its decoding budget";
        case ErrorReason::CannotScaleKind:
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
        case ErrorReason::DecoderUnavailable:
            if (const auto* module = dynamic_cast<const ReaderModuleError*>(&error);
                module != nullptr && !module->SystemText().empty())
                return "the " + Upper(subject) +
                       " decoder is not available: " + module->SystemText();
            return "the " + Upper(subject) + " decoder is not available: " + path +
                   " belongs to another build";
        case ErrorReason::NoFont:
        case ErrorReason::FontUnusable:
        case ErrorReason::Unspecified:
            break;
    }
    return error.what();
}

}  // namespace tessaro::cli
