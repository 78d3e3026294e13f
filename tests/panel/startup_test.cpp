// The run of the whole program in this process: start-up, the shared menu bar, and the ways
// the run ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "framework/run/runtime.h"
#include "framework/windows/window.h"
#include "framework/windows/window_private.h"
#include "panel/menubar1.h"
#include "panel/startup.h"
#include "panel/zq8.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/other_panel.h"
#include "tests/support/temp_config.h"

namespace {

// entry::finalize must tear down the implicit menu bar and window that start-up created, which the
// last two checks confirm.
TEST(Startup, TheApplicationAndTheMainWindowShareOneMenuBar) {
    entry::initialize();
    entry::Startup();
    auto window = zq8::zq8_();
    ASSERT_NE(fw::RegisteredApp(), nullptr);
    EXPECT_EQ(fw::RegisteredApp()->MenuBar(), window->MenuBar());
    EXPECT_EQ(window->MenuBar(), MenuBar1::MenuBar1_());
    // Start-up registers the main window's class under "zq8.zq8".
    EXPECT_EQ(fw::FindClass("zq8.zq8"), &zq8::Class());
    entry::finalize();
    EXPECT_FALSE(MenuBar1::HasImplicitInstance());
    EXPECT_EQ(fw::GetImplicitWindow("zq8.zq8"), nullptr);
}

TEST(Startup, TheMainWindowHasItsDesignTimeValues) {
    entry::initialize();
    entry::Startup();
    auto window = zq8::zq8_();
    EXPECT_EQ(window->Width(), 260);
    EXPECT_EQ(window->Height(), 474);
    EXPECT_FALSE(window->Resizeable());
    EXPECT_TRUE(window->CloseButton());
    EXPECT_TRUE(window->MinimizeButton());
    EXPECT_FALSE(window->MaximizeButton());
    EXPECT_TRUE(window->MenuBarVisible());
    EXPECT_TRUE(window->Visible());
    const Qt::WindowFlags flags = window->GetPrivate().widget->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // The content widget has the full design size of 260 by 474.
    EXPECT_EQ(window->GetPrivate().content->size(), QSize(260, 474));
    entry::finalize();
}

// Runs the whole program, doing `action` once its event loop runs; gives the exit status.
int RunProgramAnd(const std::function<void()>& action) {
    // The zero-delay timer fires once main's event loop runs, and the action goes through
    // fw::Dispatch there.
    QTimer::singleShot(0, [action] { fw::Dispatch(action); });
    return entry::main();
}

TEST(Startup, ClosingTheMainWindowEndsTheRunWithStatusZero) {
    EXPECT_EQ(RunProgramAnd([] { zq8::zq8_()->GetPrivate().widget->close(); }), 0);
}

TEST(Startup, TheQuitItemEndsTheRunThroughTheCloseEventWithStatusZero) {
    bool closed = false;
    EXPECT_EQ(RunProgramAnd([&closed] {
                  auto window = zq8::zq8_();
                  // Triggers the Quit item's own QAction. IsClosed is read inside the run, while
                  // the window still exists.
                  window->GetPrivate().actions.at(window->FileQuit())->trigger();
                  closed = window->IsClosed();
              }),
              0);
    EXPECT_TRUE(closed);
}

// Passing a null new action to sigaction only reads the current handler and changes nothing.
void (*Disposition(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// Reads the settings file line by line. A missing file gives an empty vector.
std::vector<std::string> SettingsLines() {
    std::ifstream in(zq8test::SettingsFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Startup, EachTerminationSignalEndsTheRunThroughTheCloseEventWithStatusZero) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Resets the disposition and deletes the file, so each signal's run starts alike and the
        // lines read below come from that run.
        std::signal(signal, SIG_DFL);
        std::filesystem::remove(zq8test::SettingsFile());
        EXPECT_EQ(RunProgramAnd([signal] { std::raise(signal); }), 0);
        // The Close event ran: the port dialog's position is stored.
        const auto lines = SettingsLines();
        ASSERT_EQ(lines.size(), 256u);
        EXPECT_EQ(lines[2], "Select Port_left");
        // After the run, the signal's disposition is back to the default set just before it.
        EXPECT_EQ(Disposition(signal), SIG_DFL) << "the signal's handling is given back";
    }
}

TEST(Startup, ASignalIgnoredAtStartStaysIgnored) {
    std::signal(SIGHUP, SIG_IGN);
    void (*during)(int) = nullptr;
    EXPECT_EQ(RunProgramAnd([&during] {
                  during = Disposition(SIGHUP);
                  zq8::zq8_()->GetPrivate().widget->close();
              }),
              0);
    EXPECT_EQ(during, SIG_IGN);
    EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
    // Restores the default, so that later tests do not start with SIGHUP ignored.
    std::signal(SIGHUP, SIG_DFL);
}

// Two panels on one settings folder would each write back their own table over the other's.
TEST(Startup, ASecondPanelOnTheSameSettingsEndsWithStatusOneBeforeItTouchesThem) {
    // Known bytes, compared unchanged at the end to show that the second panel wrote nothing.
    const std::string settings = "zq8lang\n1\ncontrolport\n/dev/ttyUSB0\n";
    zq8test::WriteBytes(zq8test::SettingsFile(), settings);
    zq8test::ChildProcess first(zq8test::HoldSettingsLockUntilKilled);
    // Waits until the child reports that it holds the lock. The minus 1 drops the array's
    // terminating null.
    ASSERT_EQ(first.Read(sizeof zq8test::kLocked - 1), zq8test::kLocked);

    testing::internal::CaptureStderr();
    EXPECT_EQ(entry::main(), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "zq8: another panel (pid " + std::to_string(first.Pid()) +
                        ") is already running on " + zq8test::SettingsFolder().string() + "\n");
    // The refused run created no main window.
    EXPECT_EQ(fw::GetImplicitWindow("zq8.zq8"), nullptr);
    EXPECT_EQ(zq8test::ReadBytes(zq8test::SettingsFile()), settings);
    // The folder holds just the lock file and the settings file: the refused run left nothing new
    // there.
    EXPECT_EQ(zq8test::FolderEntries(zq8test::SettingsFolder()),
              (std::vector<std::string>{".zq8.lock", "zq8.ini"}));
}

}  // namespace
