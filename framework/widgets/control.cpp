/*
 * Implements the control base classes. Control keeps one handler per event name and runs it on
 * RaiseEvent; a window calls AttachTo to record itself as owner. RectControl owns a hidden widget
 * from construction; its setters store each value and push geometry, enabling and tooltip to the
 * widget at once, but visibility only once attached. AttachTo then parents the widget to the
 * window's content, applies the stored geometry and shows or hides it.
 */
#include "framework/widgets/control.h"

#include <QWidget>

#include "framework/text/qt_text.h"
#include "framework/windows/window.h"

namespace fw {

Control::Control() = default;
Control::~Control() = default;

const ClassInfo& Control::Class() {
    // Registers the setters under their property names, chained to Object's table.
    static const ClassInfo info{"Control",
                                &Object::Class(),
                                {
                                    Property("Name", &Control::SetName),
                                    Property("Index", &Control::SetIndex),
                                    Property("TabPanelIndex", &Control::SetTabPanelIndex),
                                }};
    return info;
}

void Control::InstallEventHandler(std::string_view event, std::function<void(Control&)> handler) {
    // Assignment replaces any handler already bound to the name, so an event has at most one
    // handler.
    handlers_[String(event)] = std::move(handler);
}

bool Control::HasEventHandler(std::string_view event) const {
    // The map's std::less<> comparator lets find take the string_view without building a String.
    return handlers_.find(event) != handlers_.end();
}

bool Control::RaiseEvent(std::string_view event) {
    auto found = handlers_.find(event);
    if (found == handlers_.end()) {
        return false;
    }
    // A copy, so that a handler may rebind the event while it runs.
    auto handler = found->second;
    handler(*this);
    // True only once the handler has returned; an exception skips it.
    return true;
}

void Control::AttachTo(Window& window, QWidget* /*content*/) {
    // The content widget is unused here; RectControl's override parents its widget to it.
    owner_ = &window;
}

void InstallInstanceEventHandler(Control& control, std::string_view event,
                                 std::function<void(Control&)> handler) {
    control.InstallEventHandler(event, std::move(handler));
}

RectControl::RectControl(std::unique_ptr<QWidget> widget) : widget_(std::move(widget)) {
    // Hidden until attached: showing a widget that has no parent would open it as a window of its
    // own.
    widget_->hide();
}

RectControl::~RectControl() = default;

const ClassInfo& RectControl::Class() {
    static const ClassInfo info{"RectControl",
                                &Control::Class(),
                                {
                                    Property("Left", &RectControl::SetLeft),
                                    Property("Top", &RectControl::SetTop),
                                    Property("Width", &RectControl::SetWidth),
                                    Property("Height", &RectControl::SetHeight),
                                    Property("LockLeft", &RectControl::LockLeft),
                                    Property("LockTop", &RectControl::LockTop),
                                    Property("LockRight", &RectControl::LockRight),
                                    Property("LockBottom", &RectControl::LockBottom),
                                    Property("TabIndex", &RectControl::SetTabIndex),
                                    Property("TabStop", &RectControl::SetTabStop),
                                    Property("InitialParent", &RectControl::InitialParent),
                                    Property("Visible", &RectControl::SetVisible),
                                    Property("HelpTag", &RectControl::SetHelpTag),
                                    Property("AutoDeactivate", &RectControl::AutoDeactivate),
                                    Property("Enabled", &RectControl::SetEnabled),
                                }};
    return info;
}

void RectControl::SetLeft(std::int32_t value) {
    left_ = value;
    ApplyGeometry();
}

void RectControl::SetTop(std::int32_t value) {
    top_ = value;
    ApplyGeometry();
}

void RectControl::SetWidth(std::int32_t value) {
    width_ = value;
    ApplyGeometry();
}

void RectControl::SetHeight(std::int32_t value) {
    height_ = value;
    ApplyGeometry();
}

void RectControl::SetVisible(bool value) {
    visible_ = value;
    // Before attaching only the value is kept; AttachTo applies it.
    if (Owner() != nullptr) {
        widget_->setVisible(value);
    }
}

void RectControl::SetEnabled(bool value) {
    enabled_ = value;
    widget_->setEnabled(value);
}

void RectControl::SetHelpTag(const String& value) {
    helpTag_ = value;
    // The tooltip text is the byte string decoded as UTF-8.
    widget_->setToolTip(FromBytes(value));
}

void RectControl::AttachTo(Window& window, QWidget* content) {
    // The owner is recorded first, so Owner() is set before anything else runs.
    Control::AttachTo(window, content);
    // Parenting comes before geometry so the position is relative to the content, and before
    // setVisible because a reparented widget is hidden again.
    widget_->setParent(content);
    ApplyGeometry();
    widget_->setVisible(visible_);
}

// For example, a width of -5 gives the widget a width of 0, while Width() still returns -5.
void RectControl::ApplyGeometry() {
    // Qt takes no negative size; the stored value still reads back as set.
    widget_->setGeometry(left_, top_, std::max(width_, 0), std::max(height_, 0));
}

}  // namespace fw
