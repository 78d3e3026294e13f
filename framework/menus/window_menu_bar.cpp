// A window's menu bar, built from its MenuBar's items, the enabling of those items, and the
// commands bound to item names.
#include <QMenu>
#include <QMenuBar>

#include <utility>

#include "framework/menus/keyboard_menu_bar.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_view.h"
#include "framework/run/runtime.h"
#include "framework/text/qt_text.h"
#include "framework/windows/window_private.h"
#include "framework/windows/window_registry.h"

namespace fw {

// During layout the rebuild is only marked pending. Otherwise the actions map is emptied first, so
// no entry still refers to an action of the previous bar.
void Window::Private::RebuildMenuBar() {
    if (layingOut) {
        menuBarPending = true;
        return;
    }
    actions.clear();
    // With no MenuBar set, or with the bar hidden, the window shows no menu widget and its size is
    // applied again.
    if (!menuBar || !menuBarVisible) {
        widget->setMenuWidget(nullptr);
        ApplySize();
        return;
    }
    auto* bar = new KeyboardMenuBar(widget.get());  // owned by the window widget
    // Each top-level child becomes one menu titled by its text. Its enabled states are refreshed
    // just before it opens.
    for (std::size_t i = 0; i < menuBar->Count(); ++i) {
        MenuItem& menuItem = *menuBar->Item(i);
        QMenu* menu = bar->addMenu(FromBytes(menuItem.Text()));
        actions[&menuItem] = menu->menuAction();
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { RefreshMenuStates(); });
        AddMenuEntries(*menu, menuItem);
    }
    widget->setMenuBar(bar);
    RefreshMenuStates();
    ApplySize();
}

// Recurses through the item's children. A separator becomes a separator line, an item with
// children becomes a submenu, and any other item becomes an action. That action is kept in step
// through the item's View and recorded in actions so it can be enabled or disabled.
void Window::Private::AddMenuEntries(QMenu& menu, MenuItem& parent) {
    for (std::size_t i = 0; i < parent.Count(); ++i) {
        MenuItem& item = *parent.Item(i);
        if (item.IsSeparator()) {
            menu.addSeparator();
            continue;
        }
        if (item.Count() > 0) {
            QMenu* submenu = menu.addMenu(FromBytes(item.Text()));
            actions[&item] = submenu->menuAction();
            AddMenuEntries(*submenu, item);
            continue;
        }
        QAction* action = menu.addAction(QString());
        ApplyToAction(item, *action);
        item.GetView().actions.emplace_back(action);
        actions[&item] = action;
        // The quit flag and the name are copied when the menu is built, so a later SetName does
        // not change which handler a click runs.
        Window& owner = widget->Owner();
        const bool quits = item.IsQuitItem();
        const String name = item.Name();
        // A click hands the work to Dispatch instead of running it here. A quit item closes the
        // owning window; any other item runs the handler bound to its name.
        QObject::connect(action, &QAction::triggered, action, [&owner, quits, name] {
            Dispatch([&owner, quits, &name] {
                if (quits) {
                    owner.Close();
                } else {
                    owner.RunMenuHandler(name);
                }
            });
        });
    }
}

void Window::Private::RefreshMenuStates() {
    if (menuBar) {
        RefreshItemState(*menuBar);
    }
}

// Returns whether the item is enabled and sets its action to match. A separator is never enabled.
// A leaf is enabled when it is a quit item or has a handler bound to its name. A menu is enabled
// when any child is: a menu holding only a separator and an unbound item is disabled.
bool Window::Private::RefreshItemState(MenuItem& item) {
    bool enabled = false;
    if (item.IsSeparator()) {
        enabled = false;
    } else if (item.Count() > 0) {
        // A menu is enabled while any item in it is.
        for (std::size_t i = 0; i < item.Count(); ++i) {
            // The recursive call comes before the "||" so that every child gets its state set,
            // even after an enabled child has been found.
            enabled = RefreshItemState(*item.Item(i)) || enabled;
        }
    } else {
        enabled = item.IsQuitItem() || menuHandlers.count(item.Name()) > 0;
    }
    // Items with no action, such as the bar's root, and actions Qt has deleted are skipped.
    if (auto found = actions.find(&item); found != actions.end() && found->second) {
        found->second->setEnabled(enabled);
    }
    return enabled;
}

std::shared_ptr<MenuBar> Window::MenuBar() const {
    return d_->menuBar;
}

void Window::SetMenuBar(std::shared_ptr<fw::MenuBar> bar) {
    d_->menuBar = std::move(bar);
    d_->RebuildMenuBar();
}

bool Window::MenuBarVisible() const {
    return d_->menuBarVisible;
}

void Window::SetMenuBarVisible(bool value) {
    d_->menuBarVisible = value;
    d_->RebuildMenuBar();
}

void Window::AddMenuHandler(std::string_view itemName, std::function<bool()> command) {
    d_->menuHandlers[String(itemName)] = std::move(command);
    d_->RefreshMenuStates();
}

bool Window::HasMenuHandler(std::string_view itemName) const {
    return d_->menuHandlers.find(itemName) != d_->menuHandlers.end();
}

bool Window::RunMenuHandler(std::string_view itemName) {
    auto found = d_->menuHandlers.find(itemName);
    if (found == d_->menuHandlers.end()) {
        return false;
    }
    // The command is copied before it runs, so a handler that rebinds or removes its own name does
    // not destroy the function while it is running.
    auto command = found->second;
    return command();
}

// Returns the first window in ImplicitWindows that is not closed and shows this bar visibly. A
// null bar always gives nullptr.
std::shared_ptr<Window> WindowShowingMenuBar(const std::shared_ptr<fw::MenuBar>& bar) {
    for (const auto& [name, window] : ImplicitWindows()) {
        if (bar != nullptr && window->MenuBar() == bar && window->MenuBarVisible() &&
            !window->IsClosed()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace fw
