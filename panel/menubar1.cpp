/*
 * Builds the application's one menu bar on demand. MenuBar1_ makes it on the first call and runs
 * Constructor, which adds the File, Edit and Options menus in that order through Untitled0,
 * Untitled1 and Untitled2. Each item comes from an ItemSpec through MakeItem, and each submenu is
 * found again by name through ChildOf, so a parent must be appended before its children are looked
 * up. The shared instance lives until ReleaseImplicitInstance resets it.
 */
#include "panel/menubar1.h"

#include "framework/run/exceptions.h"

std::shared_ptr<MenuBar1> MenuBar1::_implicitInstance;

namespace {

struct ItemSpec {
    const char* name;
    const char* text;
    const char* shortcut;  // nullptr: the item gets none set at all
};

// Item lets one spec build a subclass such as fw::QuitMenuItem. Constructor runs before any
// setter. An empty shortcut "" still reaches SetKeyboardShortcut; only nullptr skips that call.
template <class Item = fw::MenuItem>
std::shared_ptr<fw::MenuItem> MakeItem(const ItemSpec& spec) {
    auto item = std::make_shared<Item>();
    item->Constructor();
    item->SetName(spec.name);
    item->SetAutoEnable(true);
    item->SetText(spec.text);
    if (spec.shortcut != nullptr) {
        item->SetKeyboardShortcut(spec.shortcut);
    }
    return item;
}

// Looks up a direct child by name through fw::Require, labelled with that name, so asking for a
// menu that has not yet been appended fails here.
fw::MenuItem& ChildOf(fw::MenuItem& parent, const char* name) {
    return fw::Require(parent.Child(name), name);
}

}  // namespace

const fw::ClassInfo& MenuBar1::Class() {
    static const fw::ClassInfo info{"MenuBar1.MenuBar1", &fw::MenuBar::Class(), {}};
    return info;
}

std::shared_ptr<MenuBar1> MenuBar1::MenuBar1_() {
    // A bar is built only when none is held, so after ReleaseImplicitInstance the next call builds
    // a fresh one.
    if (!_implicitInstance) {
        auto bar = std::make_shared<MenuBar1>();
        // Constructor runs before the pointer is stored, so callers only ever get a filled bar.
        bar->Constructor();
        _implicitInstance = bar;
    }
    return _implicitInstance;
}

void MenuBar1::ReleaseImplicitInstance() {
    _implicitInstance.reset();
}

void MenuBar1::Constructor() {
    // The menus appear in append order. Each step appends its top menu before ChildOf looks it up.
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0() {
    Append(MakeItem({"FileMenu", "&File", ""}));
    ChildOf(*this, "FileMenu").Append(MakeItem<fw::QuitMenuItem>({"FileQuit", "&Quit", "Cmd+Q"}));
}

void MenuBar1::Untitled1() {
    Append(MakeItem({"EditMenu", "&Edit", ""}));
    const ItemSpec items[] = {
        {"EditUndo", "&Undo", "Cmd+Z"},   {"UntitledMenu1", "-", nullptr},
        {"EditCut", "Cu&t", "Cmd+X"},     {"EditCopy", "&Copy", "Cmd+C"},
        {"EditPaste", "&Paste", "Cmd+V"}, {"EditClear", "&Delete", ""},
        {"UntitledMenu0", "-", nullptr},  {"EditSelectAll", "Select &All", "Cmd+A"},
    };
    for (const ItemSpec& item : items) {
        // EditMenu is looked up again for each of the eight entries.
        ChildOf(*this, "EditMenu").Append(MakeItem(item));
    }
}

void MenuBar1::Untitled2() {
    // The menu shows "Options" but is named ViewMenu, and the lookups below use that name.
    Append(MakeItem({"ViewMenu", "Options", ""}));
    const ItemSpec items[] = {
        {"ViewSelectPort", "Select Port", ""},
        {"remenable", "Enable remote", ""},
        {"remdisable", "Disable remote", ""},
        {"OptionsProtocol", "Protocol", nullptr},
    };
    for (const ItemSpec& item : items) {
        ChildOf(*this, "ViewMenu").Append(MakeItem(item));
    }
    const ItemSpec protocols[] = {
        {"ProtocolSonySirc", "Sony Sirc", ""},
        {"ProtocolPhillipsRC6", "Phillips RC6", ""},
    };
    for (const ItemSpec& item : protocols) {
        // OptionsProtocol was appended to ViewMenu by the loop above, so this nested lookup finds
        // it.
        ChildOf(ChildOf(*this, "ViewMenu"), "OptionsProtocol").Append(MakeItem(item));
    }
    ChildOf(*this, "ViewMenu").Append(MakeItem({"Optionsviewcmds", "viewcmds", ""}));
}
