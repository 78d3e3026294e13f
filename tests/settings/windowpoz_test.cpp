// Window positions kept under the window's title: each coordinate restored on its own.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/text/text.h"
#include "framework/windows/window.h"
#include "settings/config.h"
#include "tests/support/temp_config.h"

namespace {

// Test window whose Layout sets the title "Select Port", so its position is kept under "Select
// Port_left" and "Select Port_top".
class Positioned : public fw::Window {
public:
    static const fw::ClassInfo& Class() {
        static const fw::ClassInfo info{"Positioned.Positioned", &fw::Window::Class(), {}};
        return info;
    }
    const fw::ClassInfo& GetClassInfo() const override { return Class(); }
    void Layout() override { SetTitle("Select Port"); }
};

class WindowPositionTest : public testing::Test {
protected:
    // The stream is closed before initconfig, so every line is on disk when the table is loaded.
    void Load(const std::vector<std::string>& lines) {
        std::filesystem::create_directories(zq8test::SettingsFolder());
        std::ofstream out(zq8test::SettingsFile());
        for (const auto& line : lines) {
            out << line << '\n';
        }
        out.close();
        config::initconfig("zq8.ini");
    }
    void TearDown() override { fw::ReleaseAllWindows(); }
};

// A coordinate with no stored key keeps what was set (10, 20), an empty stored value reads as 0,
// and keys under another title are ignored.
TEST_F(WindowPositionTest, EachStoredCoordinateIsRestoredOnItsOwn) {
    struct Case {
        std::vector<std::string> lines;
        int left;
        int top;
    } const cases[] = {
        {{}, 10, 20},
        {{"Select Port_left", "300"}, 300, 20},
        {{"Select Port_top", "150"}, 10, 150},
        {{"Select Port_left", "", "Select Port_top", "44"}, 0, 44},
        {{"Select Port_left", "-12", "Select Port_top", "7"}, -12, 7},
        {{"Other_left", "99"}, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "nothing stored" : c.lines.front());
        Load(c.lines);
        auto window = fw::ImplicitInstance<Positioned>();
        window->SetLeft(10);
        window->SetTop(20);
        config::getwindowpoz(*window);
        EXPECT_EQ(window->Left(), c.left);
        EXPECT_EQ(window->Top(), c.top);
        // Each case closes its window; TearDown releases any that remain.
        window->Close();
    }
}

TEST_F(WindowPositionTest, StoringAPositionAddsBothKeysAndReadsBack) {
    Load({"zq8lang", "0"});
    auto window = fw::ImplicitInstance<Positioned>();
    window->SetLeft(123);
    window->SetTop(77);
    // The two keys take the first free pairs after zq8lang, entries 2 to 5.
    config::putwindowpoz(*window);
    EXPECT_EQ(config::parray[2], "Select Port_left");
    EXPECT_EQ(config::parray[3], "123");
    EXPECT_EQ(config::parray[4], "Select Port_top");
    EXPECT_EQ(config::parray[5], "77");
    // Reloading from the file and zeroing the window shows that 123 and 77 were written to disk
    // and not only held in the table.
    config::initconfig("zq8.ini");
    window->SetLeft(0);
    window->SetTop(0);
    config::getwindowpoz(*window);
    EXPECT_EQ(window->Left(), 123);
    EXPECT_EQ(window->Top(), 77);
}

}  // namespace
