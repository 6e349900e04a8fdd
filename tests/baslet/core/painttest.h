#pragma once
// Small canvases for the drawing tests: a white 20 x 20 image and pixel counts.

#include <QGuiApplication>
#include <QImage>

namespace painttest {

inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kRed = 0xFFFF0000;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kGreen = 0xFF00FF00;

inline QImage Canvas() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

inline int CountPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// Text drawing needs the font database of a GUI application.
inline void EnsureGuiApp() {
    if (QGuiApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "baslet_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
}

} // namespace painttest
