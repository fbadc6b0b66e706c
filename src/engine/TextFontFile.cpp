// The text font's file as fontconfig chooses it, shared by the matcher and the page.
#include "engine/Documents.h"

namespace tessaro {

TextFontFile MatchedTextFont() {
    return {};
}

}  // namespace tessaro
