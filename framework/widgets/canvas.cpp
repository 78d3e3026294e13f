/*
 * Backs a Canvas with a Qt widget and an off-screen image: drawing through the control's Graphics
 * lands in the backing Surface, and each drawing calls the drawn callback, which schedules a
 * repaint unless Paint is running. A repaint raises Paint through Dispatch so the program can
 * draw, then copies the whole backing image onto the widget. The backing is fitted to the
 * control's size and screen scale each time Graphics() is asked for.
 */
#include "framework/widgets/canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "framework/drawing/graphics.h"
#include "framework/drawing/graphics_private.h"
#include "framework/drawing/picture_private.h"
#include "framework/run/runtime.h"

namespace fw {

namespace {

// The widget of a Canvas, passing its repaints and left-button presses to the owning control.
class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas& owner) : owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Canvas& owner_;
};

}  // namespace

struct Canvas::Private {
    CanvasWidget* widget = nullptr;
    Surface backing;
    std::unique_ptr<fw::Graphics> graphics;
    // While Paint runs, a drawing must not schedule another repaint: that would paint forever.
    bool painting = false;

    // The backing image follows the control's size and its screen's scale, keeping what was
    // drawn where it still fits.
    void FitBacking(std::int32_t width, std::int32_t height) {
        const QSize size(width, height);
        // Scale is compared too, so moving to a screen of another pixel ratio rebuilds the image
        // even at an unchanged size.
        const double scale = widget->devicePixelRatioF();
        if (backing.size == size && backing.scale == scale) {
            return;
        }
        Surface resized = Surface::Make(size, scale);
        if (!resized.image.isNull() && !backing.image.isNull()) {
            QPainter painter(&resized.image);
            // Source mode copies old pixels, transparency included, instead of blending them over
            // the new image; what lies past the new size is cut off.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF(0, 0), backing.image);
        }
        backing = std::move(resized);
    }
};

void CanvasWidget::paintEvent(QPaintEvent* /*event*/) {
    Canvas::Private& d = owner_.GetPrivate();
    // The flag spans the whole Paint event, so drawings made by its handler do not call update()
    // and queue yet another repaint.
    d.painting = true;
    Dispatch([this] {
        // Graphics() is nullptr while the backing has no image, and then Paint is not raised.
        if (fw::Graphics* g = owner_.Graphics()) {
            owner_.Event_Paint(*g);
        }
    });
    d.painting = false;
    // Drawn after Paint, so what the handler drew shows in this same frame.
    if (!d.backing.image.isNull()) {
        // At the screen's scale already: each device pixel of the image on one of the screen's.
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), d.backing.image);
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    // Every press is accepted, so none passes on to the parent widget; only the left button raises
    // MouseDown.
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    Dispatch([this, at] { owner_.Event_MouseDown(at.x(), at.y()); });
}

Canvas::Canvas()
    : RectControl(std::make_unique<CanvasWidget>(*this)), d_(std::make_unique<Private>()) {
    d_->widget = static_cast<CanvasWidget*>(Widget());
    auto graphics = std::make_unique<Graphics::Private>();
    // The target stays valid: FitBacking moves a new Surface into this same member rather than
    // replacing the member.
    graphics->target = &d_->backing;
    graphics->drawn = [d = d_.get()] {
        if (!d->painting) {
            d->widget->update();
        }
    };
    d_->graphics = std::make_unique<fw::Graphics>(std::move(graphics));
    // Pushes the default into the widget's focus policy, which the member's initializer alone does
    // not reach.
    SetAcceptFocus(acceptFocus_);
}

Canvas::~Canvas() = default;

const ClassInfo& Canvas::Class() {
    static const ClassInfo info{"Canvas",
                                &RectControl::Class(),
                                {
                                    Property("AcceptFocus", &Canvas::SetAcceptFocus),
                                    Property("AcceptTabs", &Canvas::AcceptTabs),
                                    Property("EraseBackground", &Canvas::EraseBackground),
                                    Property("UseFocusRing", &Canvas::UseFocusRing),
                                }};
    return info;
}

fw::Graphics* Canvas::Graphics() {
    d_->FitBacking(Width(), Height());
    return d_->backing.image.isNull() ? nullptr : d_->graphics.get();
}

PixelColor Canvas::Pixel(std::int32_t x, std::int32_t y) const {
    return ReadPixel(d_->backing, x, y);
}

void Canvas::SetAcceptFocus(bool value) {
    acceptFocus_ = value;
    d_->widget->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

}  // namespace fw
