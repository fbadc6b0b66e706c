#pragma once

// The main window with every seam answered by the test, and the pictures the window tests load.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/Ramps.h"
#include "engine/Raster.h"
#include "support/Fakes.h"
#include "ui/ErrorReporter.h"
#include "ui/MainWindow.h"
#include "ui/widgets/ValidateEdit.h"

namespace tessaro::testing {

// One window with every seam answered by the test.
struct Harness {
    explicit Harness(const QTemporaryDir& dir, std::function<void(QWidget*)> load = {},
                     std::function<void(QWidget*)> save = {},
                     std::function<std::optional<PreviewStyle>()> loadStyle = {},
                     std::function<void(PreviewStyle)> saveStyle = {})
        : reportFile(std::filesystem::path(dir.path().toStdString()) / "bugreport.txt"),
          reporter(box, opener, app,
                   ReportSettings{"1.0.0.0", "support@orvanta.example", reportFile}),
          form(std::make_unique<MainWindow>(MainWindowServices{
              dialogs, opener, glyphs, reporter, std::move(load), std::move(save), &clipboard,
              std::move(loadStyle), std::move(saveStyle)})) {}

    // Confirms `path` in the open dialog and loads it at `width`.
    void Load(const QString& path, int width) {
        form->widthEdit->setText(QString::number(width));
        dialogs.openAnswers.push_back(path);
        form->loadButton->click();
    }
    void Resize(int width) {
        form->widthEdit->setText(QString::number(width));
        form->resizeButton->click();
    }
    QSize ImageSize() const { return form->pictureView->size(); }
    QImage Shown() const { return form->pictureView->pixmap().toImage(); }
    std::string Reports() const {
        std::ifstream in(reportFile);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScriptedDialogs dialogs;
    RecordingOpener opener;
    FontconfigGlyphSource glyphs;
    ScriptedErrorBox box;
    RecordingAppControl app;
    RecordingClipboard clipboard;
    std::filesystem::path reportFile;
    ErrorReporter reporter;
    std::unique_ptr<MainWindow> form;
};

inline QString Save(const QTemporaryDir& dir, const QString& name, const QImage& image,
                    const char* format = nullptr) {
    const QString path = dir.filePath(name);
    if (!image.save(path, format)) qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

inline QString SaveBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write fixture %s", qPrintable(path));
    }
    return path;
}

// Columns in bands of five, blue and red alternating. Scaled to 80 every sample lands in a red
// band; scaled to 160 the samples alternate. So a 160 result that alternates can only come from
// the file, never from rescaling the 80-wide picture.
inline QImage Stripes() {
    QImage image(800, 600, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        const QRgb colour = (x / 5) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        for (int y = 0; y < image.height(); ++y) image.setPixel(x, y, colour);
    }
    return image;
}

// Runs of one pixel and of many, every character the page escapes, grey on the left third and
// colour on the rest.
inline QImage Mixed(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int v = (x * 23 + y * 61) % 256;
            image.setPixel(x, y, x < width / 3 ? qRgb(v, v, v) : qRgb(v, 255 - v, (x * 7) % 256));
        }
    }
    return image;
}

// 5 × 3 with runs of equal pixels, distinct colours that share lightness, and black and white.
inline QImage Small() {
    const QRgb k = qRgb(0, 0, 0), w = qRgb(255, 255, 255), r = qRgb(255, 0, 0), g = qRgb(0, 255, 0),
               b = qRgb(0, 0, 255), m = qRgb(128, 64, 200);
    const QRgb rows[3][5] = {{k, k, w, w, w}, {r, g, b, b, r}, {m, m, m, m, m}};
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) image.setPixel(x, y, rows[y][x]);
    }
    return image;
}

inline Raster ToRaster(const QImage& image) {
    Raster raster(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            raster.Set(
                x, y,
                MakePixel(static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                          static_cast<std::uint8_t>(qBlue(c))));
        }
    }
    return raster;
}

// A placeable Windows metafile of the given size in pixels (96 units per inch) holding only the
// end-of-file record.
inline QByteArray Metafile(int width, int height) {
    QByteArray bytes;
    auto u16 = [&](int v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>((v >> 8) & 0xFF));
    };
    u16(0xCDD7), u16(0x9AC6), u16(0);                  // key, handle
    u16(0), u16(0), u16(width), u16(height), u16(96);  // bounds, units per inch
    u16(0), u16(0);                                    // reserved
    int checksum = 0;
    for (int i = 0; i < 20; i += 2) {
        checksum ^=
            (static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    u16(checksum);
    u16(1), u16(9), u16(0x300), u16(12), u16(0);  // header: type, words, version, size
    u16(0), u16(3), u16(0), u16(0);               // objects, largest record, parameters
    u16(3), u16(0), u16(0);                       // end-of-file record
    return bytes;
}

inline QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {"<missing>"};
    QString text = QString::fromLatin1(file.readAll());
    if (text.endsWith("\r\n")) text.chop(2);
    return text.split("\r\n");
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace tessaro::testing
