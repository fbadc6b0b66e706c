/*
 * Both methods write through qPrintable, whose temporary bytes last until the fprintf call ends,
 * and Ask returns its answer without waiting.
 */
#include "app/HeadlessErrorBox.h"

#include <cstdio>

namespace tessaro {

ErrorChoice HeadlessErrorBox::Ask(const QString& message, const QString& errorText) {
    std::fprintf(stderr, "tessaro: %s %s\n", qPrintable(message), qPrintable(errorText));
    return ErrorChoice::Continue;
}

void HeadlessErrorBox::ShowReport(const QString& report) {
    std::fprintf(stderr, "%s\n", qPrintable(report));
}

}  // namespace tessaro
