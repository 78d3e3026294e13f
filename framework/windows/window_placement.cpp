// Where a window stands: centred over the window in front of it when its layout asks for that,
// and wholly on a screen when it shows.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <vector>

#include "framework/windows/placement.h"
#include "framework/windows/window_private.h"
#include "framework/windows/window_registry.h"

namespace fw {

namespace {

// The placement code that centres a window over the window in front of it.
constexpr std::int32_t kPlacementParentCentred = 4;

}  // namespace

const Window::Private* WindowInFront(const Window::Private& self) {
    if (auto* active = dynamic_cast<WindowWidget*>(QApplication::activeWindow())) {
        const Window& window = active->Owner();
        if (&window.GetPrivate() != &self && !window.IsClosed()) {
            return &window.GetPrivate();
        }
    }
    for (const auto& [name, window] : ImplicitWindows()) {
        if (&window->GetPrivate() != &self && !window->IsClosed()) {
            return &window->GetPrivate();
        }
    }
    return nullptr;
}

void Window::Private::Place(std::int32_t placement) {
    if (placement != kPlacementParentCentred) {
        return;
    }
    if (const Private* front = WindowInFront(*this)) {
        widget->move(CentredOver(QRect(front->widget->pos(), front->widget->frameSize()),
                                 widget->frameSize()));
    }
}

QMargins Window::Private::FrameMargins() const {
    if (widget->isVisible()) {
        return MarginsBetween(widget->frameGeometry(), widget->geometry());
    }
    // A hidden window has no frame, not before it first shows nor once the window manager has
    // taken its frame away again: one window manager frames our windows alike.
    for (const auto& [name, window] : ImplicitWindows()) {
        const QWidget& other = *window->GetPrivate().widget;
        if (&other != widget.get() && other.isVisible()) {
            return MarginsBetween(other.frameGeometry(), other.geometry());
        }
    }
    return {};
}

void Window::Private::KeepOnScreen() {
    // A stored position partly or wholly off the screens (a monitor since removed, a smaller
    // screen) could leave the OK button out of reach; the stored values stay until the window
    // stores its real position.
    const QRect frame(widget->pos(), widget->size().grownBy(FrameMargins()));
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    if (const QPoint shown = OnNearestScreen(frame, screens); shown != frame.topLeft()) {
        MoveFrameTo(shown);
    }
}

void Window::Private::MoveFrameTo(QPoint topLeft) {
    widget->move(topLeft);
    if (QWindow* native = widget->windowHandle(); native != nullptr && !widget->isVisible()) {
        // Once its native window is made, Qt takes a move as the place of the window inside its
        // frame, and a hidden window has no frame to offset it by: the window manager would frame
        // it around that place, the frame standing a title bar higher than asked. Given as the
        // frame's place, the frame shows there, as at the first showing.
        native->setFramePosition(topLeft);
    }
}

}  // namespace fw
