// The menu bar: its tree of items, how the main window shows it, and its single instance.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include <string>
#include <vector>

#include "framework/menus/menu.h"
#include "framework/windows/window_private.h"
#include "panel/menubar1.h"
#include "panel/zq8.h"

namespace {

// One line of the flattened menu tree: the parent's name, the item's own name, and its text and
// keyboard shortcut as the framework stores them.
struct Row {
    std::string parent;
    std::string name;
    std::string text;
    std::string shortcut;
};

// Walks the tree depth first, recording each item under its parent's name.
void Walk(const fw::MenuItem& item, std::vector<Row>& rows) {
    // The walk is pre-order: each child is recorded before its own children, so a submenu's items
    // follow it directly, as OptionsProtocol's two items follow it in the expected list.
    for (std::size_t i = 0; i < item.Count(); ++i) {
        const fw::MenuItem& child = *item.Item(i);
        rows.push_back({item.Name(), child.Name(), child.Text(), child.KeyboardShortcut()});
        Walk(child, rows);
    }
}

class MenuBarTest : public testing::Test {
protected:
    // Releasing the windows and the bar's implicit instance after each test keeps a check mark, a
    // window or the bar itself from one test from reaching the next.
    void TearDown() override {
        fw::ReleaseAllWindows();
        MenuBar1::ReleaseImplicitInstance();
    }
};

TEST_F(MenuBarTest, TheTreeHoldsItsNineteenItemsInOrder) {
    std::vector<Row> rows;
    // The bar is the root, so top-level menus are recorded with the bar's own name as parent, and
    // the expected list requires that name to be empty.
    Walk(*MenuBar1::MenuBar1_(), rows);
    const std::vector<Row> expected = {
        {"", "FileMenu", "&File", ""},
        {"FileMenu", "FileQuit", "&Quit", "Cmd+Q"},
        {"", "EditMenu", "&Edit", ""},
        {"EditMenu", "EditUndo", "&Undo", "Cmd+Z"},
        {"EditMenu", "UntitledMenu1", "-", ""},
        {"EditMenu", "EditCut", "Cu&t", "Cmd+X"},
        {"EditMenu", "EditCopy", "&Copy", "Cmd+C"},
        {"EditMenu", "EditPaste", "&Paste", "Cmd+V"},
        {"EditMenu", "EditClear", "&Delete", ""},
        {"EditMenu", "UntitledMenu0", "-", ""},
        {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A"},
        {"", "ViewMenu", "Options", ""},
        {"ViewMenu", "ViewSelectPort", "Select Port", ""},
        {"ViewMenu", "remenable", "Enable remote", ""},
        {"ViewMenu", "remdisable", "Disable remote", ""},
        {"ViewMenu", "OptionsProtocol", "Protocol", ""},
        {"OptionsProtocol", "ProtocolSonySirc", "Sony Sirc", ""},
        {"OptionsProtocol", "ProtocolPhillipsRC6", "Phillips RC6", ""},
        {"ViewMenu", "Optionsviewcmds", "viewcmds", ""},
    };
    // ASSERT rather than EXPECT, so a wrong count stops the test before the loop indexes expected
    // past its end.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each failure is tagged with the expected item's name, since the four checks alone would
        // not show which row failed.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].parent, expected[i].parent);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].text, expected[i].text);
        EXPECT_EQ(rows[i].shortcut, expected[i].shortcut);
    }
}

TEST_F(MenuBarTest, OneInstanceWhoseItemsAreFoundAnywhereAndCarryNoCheckMark) {
    auto bar = MenuBar1::MenuBar1_();
    // A second call must hand back the same pointer, so there is a single implicit instance.
    EXPECT_EQ(MenuBar1::MenuBar1_(), bar);
    fw::MenuItem* rc6 = bar->Lookup("ProtocolPhillipsRC6");
    ASSERT_NE(rc6, nullptr);
    // Lookup searches the whole tree by name, finding an item three levels down without naming its
    // parents; the Child chain confirms it is the same object.
    EXPECT_EQ(rc6, bar->Child("ViewMenu")->Child("OptionsProtocol")->Child("ProtocolPhillipsRC6"));
    EXPECT_EQ(bar->Lookup("NoSuchItem"), nullptr);
    EXPECT_TRUE(bar->Lookup("FileQuit")->IsQuitItem());
    EXPECT_TRUE(fw::QuitMenuItem::Class().IsA(fw::MenuItem::Class()));
    // FileQuit must be a QuitMenuItem both in the framework's own class records and in C++ runtime
    // type information.
    EXPECT_TRUE(dynamic_cast<fw::QuitMenuItem*>(bar->Lookup("FileQuit")) != nullptr);
    std::vector<Row> rows;
    Walk(*bar, rows);
    // Every one of Walk's nineteen items starts unchecked and with auto-enable on.
    for (const Row& row : rows) {
        EXPECT_FALSE(bar->Lookup(row.name)->Checked()) << row.name;
        EXPECT_TRUE(bar->Lookup(row.name)->AutoEnable()) << row.name;
    }
    // TearDown releases the instance again after this, so a second release with no instance must
    // be harmless.
    MenuBar1::ReleaseImplicitInstance();
    EXPECT_FALSE(MenuBar1::HasImplicitInstance());
}

TEST_F(MenuBarTest, TheMainWindowShowsTheMenusWithTheQuitItemEnabledAndTheEditItemsGreyed) {
    auto window = zq8::zq8_();
    EXPECT_EQ(window->MenuBar(), MenuBar1::MenuBar1_());
    // Reads the Qt menu bar through the window's private part, to check what Qt shows rather than
    // what the framework stores.
    QMenuBar* shown = window->GetPrivate().widget->menuBar();
    ASSERT_NE(shown, nullptr);
    QStringList titles;
    for (QAction* action : shown->actions()) {
        titles << action->text();
    }
    // The titles keep their & mnemonic markers, and ViewMenu's title is its text, "Options".
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "Options"}));
    auto& actions = window->GetPrivate().actions;
    QAction* quit = actions.at(window->FileQuit());
    EXPECT_TRUE(quit->isEnabled());
    // The item stores "Cmd+Q", while its action must equal the sequence Qt builds from "Ctrl+Q".
    EXPECT_EQ(quit->shortcut(), QKeySequence("Ctrl+Q"));
    // The separators are left out; only the six Edit commands are checked, and each must be
    // disabled and unchecked.
    for (fw::MenuItem* item : {window->EditUndo(), window->EditCut(), window->EditCopy(),
                               window->EditPaste(), window->EditClear(), window->EditSelectAll()}) {
        EXPECT_FALSE(actions.at(item)->isEnabled()) << item->Name();
        EXPECT_FALSE(actions.at(item)->isChecked()) << item->Name();
    }
    // The Edit menu's own action is disabled as well, while File's stays enabled.
    EXPECT_FALSE(actions.at(window->EditMenu())->isEnabled());
    EXPECT_TRUE(actions.at(window->FileMenu())->isEnabled());
}

TEST_F(MenuBarTest, ACheckMarkShowsOnTheItemsAction) {
    auto window = zq8::zq8_();
    // The action is fetched once before both changes, so SetChecked must update this same QAction
    // in both directions rather than replace it.
    QAction* action = window->GetPrivate().actions.at(window->remenable());
    window->remenable()->SetChecked(true);
    EXPECT_TRUE(action->isChecked());
    window->remenable()->SetChecked(false);
    EXPECT_FALSE(action->isChecked());
}

}  // namespace
