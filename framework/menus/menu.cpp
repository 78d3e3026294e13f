/*
 * Keeps each menu item's text, shortcut and check mark in step with every live Qt action that
 * shows it, and finds items in the tree by position, by direct child name, or by name at any
 * depth. Each setter stores its value and then re-applies the whole item to the actions listed in
 * the item's View. Children are held by shared_ptr in the order they were appended. The ClassInfo
 * records chain QuitMenuItem and MenuBar to MenuItem, and MenuItem to Object.
 */
#include "framework/menus/menu.h"

#include <QKeySequence>

#include "framework/menus/menu_view.h"
#include "framework/text/qt_text.h"

namespace fw {

namespace {

// Skips actions Qt has already deleted, because their QPointer reads null; such entries stay in
// the list.
template <class F>
void ForEachAction(const MenuItem& item, F&& apply) {
    for (const QPointer<QAction>& action : item.GetView().actions) {
        if (action) {
            apply(*action);
        }
    }
}

}  // namespace

QString ShortcutText(const String& shortcut) {
    QString text = FromBytes(shortcut);
    // Each "Cmd+" in any letter case becomes "Ctrl+", so "cmd+Shift+Q" gives "Ctrl+Shift+Q".
    text.replace("Cmd+", "Ctrl+", Qt::CaseInsensitive);
    return text;
}

void ApplyToAction(const MenuItem& item, QAction& action) {
    action.setText(FromBytes(item.Text()));
    action.setShortcut(QKeySequence(ShortcutText(item.KeyboardShortcut())));
    // Only a checked item shows the check mark's place, so a fresh menu shows none.
    action.setCheckable(item.Checked());
    action.setChecked(item.Checked());
}

MenuItem::MenuItem() : view_(std::make_unique<View>()) {}
MenuItem::~MenuItem() = default;

const ClassInfo& MenuItem::Class() {
    static const ClassInfo info{"MenuItem", &Object::Class(), {}};
    return info;
}

const ClassInfo& QuitMenuItem::Class() {
    static const ClassInfo info{"QuitMenuItem", &MenuItem::Class(), {}};
    return info;
}

const ClassInfo& MenuBar::Class() {
    static const ClassInfo info{"MenuBar", &MenuItem::Class(), {}};
    return info;
}

void MenuItem::SetText(const String& text) {
    text_ = text;
    // Each setter re-applies all three of text, shortcut and check mark, not only the value that
    // changed.
    ForEachAction(*this, [this](QAction& action) { ApplyToAction(*this, action); });
}

void MenuItem::SetKeyboardShortcut(const String& shortcut) {
    shortcut_ = shortcut;
    ForEachAction(*this, [this](QAction& action) { ApplyToAction(*this, action); });
}

void MenuItem::SetChecked(bool value) {
    checked_ = value;
    ForEachAction(*this, [this](QAction& action) { ApplyToAction(*this, action); });
}

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
    children_.push_back(std::move(item));
}

MenuItem* MenuItem::Item(std::size_t position) const {
    return position < children_.size() ? children_[position].get() : nullptr;
}

MenuItem* MenuItem::Child(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->Name() == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Searches depth-first, this item first and then each child's subtree in order. When names repeat,
// the first match wins. Unlike Child, it also compares this item's own name.
MenuItem* MenuItem::Lookup(std::string_view name) {
    if (name_ == name) {
        return this;
    }
    for (const auto& child : children_) {
        if (MenuItem* found = child->Lookup(name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace fw
