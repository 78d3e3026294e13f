/*
 * Builds pictures on Surfaces. Surface::Make sizes an image in device pixels. NewPictureAtScale
 * wraps that image in a Picture, together with a Graphics aimed at it. ReadPixel maps pixel
 * coordinates back to device pixels. The Graphics and its surface live in the same Private, so the
 * context's target stays valid for the picture's whole life.
 */
#include "framework/drawing/picture.h"

#include <QGuiApplication>

#include <cmath>
#include <limits>

#include "framework/drawing/graphics.h"
#include "framework/drawing/graphics_private.h"
#include "framework/drawing/picture_private.h"

namespace fw {

Surface Surface::Make(QSize size, double scale) {
    Surface surface{QImage(), size, scale};
    if (size.isEmpty()) {
        return surface;
    }
    // Rounded up so the image covers every pixel: 3 pixels at scale 1.5 give ceil(4.5) = 5 device
    // pixels.
    const double width = std::ceil(size.width() * scale);
    const double height = std::ceil(size.height() * scale);
    // Checked while still doubles, since converting a value beyond int's range to int is
    // undefined.
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) {
        return surface;
    }
    surface.image = QImage(int(width), int(height), kPictureFormat);
    // A null image here means the allocation failed; the ratio lets a painter work in pixels, and
    // the fill makes every pixel transparent.
    if (!surface.image.isNull()) {
        surface.image.setDevicePixelRatio(scale);
        surface.image.fill(Qt::transparent);
    }
    return surface;
}

double PictureScale() {
    // Before the application object exists there is no screen to ask, so the scale is 1.
    return qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
}

PixelColor ReadPixel(const Surface& surface, std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= surface.size.width() || y >= surface.size.height()) {
        return {};
    }
    const QImage& image = surface.image;
    // Floor picks the pixel's top-left device pixel: x = 3 at scale 1.5 gives floor(4.5) = 4.
    const auto deviceX = int(std::floor(x * surface.scale));
    const auto deviceY = int(std::floor(y * surface.scale));
    // Also catches a null image, which has no valid pixel.
    if (!image.valid(deviceX, deviceY)) {
        return {};
    }
    const QRgb pixel = image.pixel(deviceX, deviceY);  // unpremultiplied, whatever the format
    return {RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), std::uint8_t(qAlpha(pixel))};
}

Picture::Picture(std::unique_ptr<Private> d) : d_(std::move(d)) {}

Picture::~Picture() = default;

const ClassInfo& Picture::Class() {
    static const ClassInfo info{"Picture", &Object::Class(), {}};
    return info;
}

std::int32_t Picture::Width() const {
    return d_->surface.size.width();
}

std::int32_t Picture::Height() const {
    return d_->surface.size.height();
}

fw::Graphics* Picture::Graphics() const {
    return d_->graphics.get();
}

PixelColor Picture::Pixel(std::int32_t x, std::int32_t y) const {
    return ReadPixel(d_->surface, x, y);
}

std::shared_ptr<Picture> NewPictureAtScale(std::int32_t width, std::int32_t height,
                                           std::int32_t depth, double scale) {
    if (width < 1 || height < 1 || depth != 32) {
        return nullptr;
    }
    auto d = std::make_unique<Picture::Private>();
    d->surface = Surface::Make(QSize(width, height), scale);
    if (d->surface.image.isNull()) {
        return nullptr;  // too large to allocate
    }
    auto graphics = std::make_unique<Graphics::Private>();
    // Points into d's surface; moving d into the Picture moves only the owning pointer, so this
    // address stays valid.
    graphics->target = &d->surface;
    // A picture has nothing to repaint, but Graphics calls this hook after every shape, so it must
    // be set.
    graphics->drawn = [] {};
    d->graphics = std::make_unique<fw::Graphics>(std::move(graphics));
    return std::make_shared<Picture>(std::move(d));
}

std::shared_ptr<Picture> NewPicture(std::int32_t width, std::int32_t height, std::int32_t depth) {
    return NewPictureAtScale(width, height, depth, PictureScale());
}

}  // namespace fw
