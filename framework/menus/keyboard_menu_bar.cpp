/*
 * The menu bar remembers the widget of its own window that had the focus before the bar took it,
 * and gives the focus back there when a keyboard walk ends: on Escape or a key that ends the walk,
 * on a mouse press elsewhere in the window, or when the window loses focus. The press watcher is
 * installed on the application only while the bar has the focus.
 */
#include "framework/menus/keyboard_menu_bar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOptionMenuItem>

#include <functional>
#include <utility>

namespace fw {

namespace {

// Passes every mouse press on any widget of the application to a callback and never stops the
// event.
class PressWatcher : public QObject {
public:
    PressWatcher(QObject* owner, std::function<void(QWidget&)> pressed)
        : QObject(owner), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            pressed_(*static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    std::function<void(QWidget&)> pressed_;
};

}  // namespace

KeyboardMenuBar::KeyboardMenuBar(QWidget* parent)
    : QMenuBar(parent),
      pressWatcher_(new PressWatcher(this, [this](QWidget& widget) { Pressed(widget); })) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a focus that came from another widget of the same window is remembered, so a focus
        // coming from another window or from the bar itself leaves returnTo_ as it was.
        if (now == this && old != nullptr && old != this && old->window() == window()) {
            returnTo_ = old;
        }
    });
}

void KeyboardMenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenuBar::initStyleOption(option, action);
    if (hasFocus() && (option->state & QStyle::State_Selected) != 0) {
        option->state |= QStyle::State_Sunken;
    }
}

void KeyboardMenuBar::focusInEvent(QFocusEvent* event) {
    QMenuBar::focusInEvent(event);
    qApp->installEventFilter(pressWatcher_);
}

void KeyboardMenuBar::focusOutEvent(QFocusEvent* event) {
    // Removed first, so presses stop reaching Pressed once the bar has no focus.
    qApp->removeEventFilter(pressWatcher_);
    QMenuBar::focusOutEvent(event);  // leaves the keyboard mode, unless for one of its menus
    // The window lost the focus: it would give it back to the bar when it comes back.
    if (event->reason() != Qt::PopupFocusReason && window()->focusWidget() == this) {
        GiveKeyboardBack();
    }
}

void KeyboardMenuBar::keyPressEvent(QKeyEvent* event) {
    QMenuBar::keyPressEvent(event);
    // Escape, or a key that ended the walk: no title left to walk from.
    if (hasFocus() && activeAction() == nullptr && QApplication::activePopupWidget() == nullptr) {
        GiveKeyboardBack();
    }
}

void KeyboardMenuBar::Pressed(QWidget& widget) {
    if (hasFocus() && widget.window() == window() && &widget != this && !isAncestorOf(&widget)) {
        GiveKeyboardBack();
    }
}

void KeyboardMenuBar::GiveKeyboardBack() {
    QWidget* target = returnTo_;
    // The remembered widget may since have moved to another window, been hidden or disabled, or
    // stopped taking focus; in that case the bar only drops the focus.
    if (target != nullptr && target->window() == window() && target->isEnabled() &&
        target->isVisible() && target->focusPolicy() != Qt::NoFocus) {
        target->setFocus(Qt::MenuBarFocusReason);
    } else {
        clearFocus();
    }
}

}  // namespace fw
