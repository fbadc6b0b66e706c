#pragma once

namespace tessaro {

// What a document looks like.
enum class DocumentMode {
    Monochrome,  // bare characters from the measured ramp
    Letters,     // coloured letters A, C, G, T drawn at random (or from a letter seed) per save
    Characters,  // coloured characters from the measured ramp
};

// The mode the window's mode choice stands for at radio index `index`: 0 Monochrome, 1 Letters,
// 2 Characters. Every other index, -1 (nothing chosen) included, is Characters: the save has
// always treated an index that is neither 0 nor 1 as coloured characters from the measured ramp.
constexpr DocumentMode DocumentModeFromIndex(int index) {
    switch (index) {
        case 0:
            return DocumentMode::Monochrome;
        case 1:
            return DocumentMode::Letters;
        default:
            return DocumentMode::Characters;
    }
}

// Whether each run of equal pixels is wrapped in a colour tag.
constexpr bool IsColoured(DocumentMode mode) {
    return mode != DocumentMode::Monochrome;
}

}  // namespace tessaro
