/*
 * Supplies the dialog wording in two languages and turns numbers into text for it. A caller picks
 * a table with TextsFor, formats its numbers with FormatFixed2 or FormatWhole, and puts the
 * strings into a pattern with FillNumbers, which doesn't check that "%f" or "%d" suits the value.
 */
#include "update/AboutTexts.h"

#include <charconv>
#include <cmath>

namespace tessaro {

const DialogTexts& GermanTexts() {
    // Entries are matched to the fields of DialogTexts by position, so their order must follow the
    // struct. The table is static, which keeps returned references valid.
    static const DialogTexts texts{
        "vom ",
        "Version %f, auf dem Server ist %f.\rAktualisieren?",
        "ZIP Entpacker kann nicht geöffnet werden !",
        "Alles (*.*)|*.*",
        "Info über ",
        "Heruntergeladen %d von %d Bytes",
        "Installierte Version %f\rVersion auf dem Server %f\r"
        "Bitte beenden Sie nun zuerst dieses Programm.\r"
        "Danach entpacken Sie nun die Dateien im Zip Archiv in ihr Programmverzeichnis",
        "Problem beim Verbinden mit dem Server",
        "Derzeit befindet sich keine aktuellere Version auf dem Server",
        "Problem beim Speichern der Datei",
    };
    return texts;
}

const DialogTexts& EnglishTexts() {
    static const DialogTexts texts{
        "from : ",
        "Version %f, on the Server you find %f.\rdo you want to upgrade?",
        "ZIP Decompressor can not be started!",
        "Anything (*.*)|*.*",
        "Info about ",
        "%d of %d Bytes downloaded",
        "Installed version %f\rVersion on the Server %f\rPlease close now this program.\r"
        "after that pleas unzip the files of the zip archive in the installation folder",
        "Error when connecting the server!",
        "You have the actual version installed!",
        "Error when saving the file!",
    };
    return texts;
}

const DialogTexts& TextsFor(unsigned languageKind) {
    return languageKind == 0 ? GermanTexts() : EnglishTexts();
}

std::string FillNumbers(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The length check keeps a closing "%" from reading past the end.
        const bool placeholder = pattern[i] == '%' && i + 1 < pattern.size() &&
                                 (pattern[i + 1] == 'f' || pattern[i + 1] == 'd');
        // "%d of %d" with the single value "5" gives "5 of %d".
        if (placeholder && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string FormatFixed2(double value, std::string_view decimalSeparator) {
    // Handled apart because to_chars would spell these in lower case.
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    char buffer[400];  // the widest double in fixed notation has 309 digits before the point
    // Sign, 309 digits, point and two decimals make 313 characters, so the buffer suffices.
    // to_chars ignores the locale and writes a point: 1.5 becomes "1.50", then "1,50" for a comma.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
    return text;
}

std::string FormatWhole(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace tessaro
