#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace tessaro {

// What the preview's "Save…" writes the page shown as: the page itself, or a picture of it as the
// page shows it.
enum class SaveFormat { Html, Png, Svg };

// The save dialog's filters, one per format in the order of SaveFormat, in the words of the
// open dialog's.
QStringList SaveFilters();
QString SaveFilterOf(SaveFormat format);

// What an answer of the save dialog means: a name whose extension is one of a format's decides
// the format; any other name is written in the format of the filter chosen, its extension
// appended, so that the desktop opens the file with a program that shows it.
struct SaveTarget {
    SaveFormat format = SaveFormat::Html;
    std::string path;
};
SaveTarget SaveTargetOf(const std::string& chosenName, const QString& chosenFilter);

}  // namespace tessaro
