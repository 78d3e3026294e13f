// The port dialog: its list, its answer, its position kept across runs, and the port chosen
// through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <map>
#include <ostream>

#include "framework/run/exceptions.h"
#include "framework/run/runtime.h"
#include "framework/serial/serial.h"
#include "framework/serial/serial_port_private.h"
#include "framework/widgets/bevel_button.h"
#include "framework/widgets/popup_menu.h"
#include "framework/windows/window_private.h"
#include "link/selectport.h"
#include "panel/startup.h"
#include "tests/support/fake_system_ports.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/temp_config.h"

namespace zq8test {
namespace {

// Copies the popup's rows in order, so that a whole list can be compared in one expectation.
std::vector<std::string> Rows(const fw::PopupMenu& popup) {
    std::vector<std::string> rows;
    for (int i = 0; i < popup.ListCount(); ++i) {
        rows.push_back(popup.List(i));
    }
    return rows;
}

class SelectPortTest : public PanelTest {
protected:
    // Chooses "Select Port", then, once the dialog shows, picks `row` and presses OK.
    void SelectPort(int row, const std::function<void(selectport&)>& whileShown = {}) {
        // The zero-delay timer fires from the event loop that the dialog's modal showing runs. If
        // answered is still false afterwards, the callback never ran during the showing.
        bool answered = false;
        // row is captured by value and the rest by reference. That works because the callback ends
        // before Choose returns.
        QTimer::singleShot(0, [&, row] {
            selectport& dialog = *selectport::selectport_();
            // Row 0 is "none", and each showing starts there whatever the previous showing picked.
            EXPECT_EQ(dialog.SerialPopup().ListIndex(), 0) << "each showing starts at none";
            if (whileShown) {
                whileShown(dialog);
            }
            // The row must be set before the OK click, because OK reads the popup's index at that
            // moment.
            dialog.SerialPopup().SetListIndex(row);
            QTest::mouseClick(dialog.BevelButton1().Widget(), Qt::LeftButton);
            answered = true;
        });
        ASSERT_NO_FATAL_FAILURE(Choose(window->ViewSelectPort()));
        EXPECT_TRUE(answered);
    }
    // A second pseudo-terminal, giving a listed port beside the fixture's own.
    PseudoTerminal second;
};

TEST_F(SelectPortTest, ListsNoneAndThePortsAndOpensTheChosenOne) {
    ListPorts({second.SlavePath()});
    StartPanel();
    // The row of the second port; the rows below expect it to be the last one.
    const int row = RowOf(second.SlavePath());
    ASSERT_NO_FATAL_FAILURE(SelectPort(row, [&](selectport& dialog) {
        const auto rows = Rows(dialog.SerialPopup());
        // The second port is the last row, so the fixture's pty sits just above it and the list
        // holds row + 1 entries.
        const auto last = std::size_t(row);
        ASSERT_EQ(rows.size(), last + 1);
        EXPECT_EQ(rows.front(), "none");
        EXPECT_EQ(rows[last - 1], pty.SlavePath());
        EXPECT_EQ(rows[last], second.SlavePath());
    }));
    selectport& dialog = *selectport::selectport_();
    EXPECT_EQ(dialog.SelectedIndex, row);
    EXPECT_EQ(dialog.portname, second.SlavePath());
    // OK hides the dialog.
    EXPECT_FALSE(dialog.GetPrivate().widget->isVisible());
    EXPECT_EQ(window->Title(), "ZQ8-" + second.SlavePath());
    EXPECT_EQ(SettingsLines()[2], "controlport");
    EXPECT_EQ(SettingsLines()[3], second.SlavePath());
    // remenable_Action sends a six-byte frame on the open port. It arriving at the second
    // pseudo-terminal within two seconds proves that the chosen row opened that port.
    window->remenable_Action();
    EXPECT_EQ(HexBytes(second.ReadExactly(6, std::chrono::milliseconds(2000))),
              "03 B1 01 05 00 BA");
}

// The stored name stays, so the next start reopens the port; the title stops naming it.
TEST_F(SelectPortTest, OkWithoutAChoiceClosesThePortAndKeepsTheStoredName) {
    ListPorts();
    WriteSettings({"controlport", pty.SlavePath()});
    StartPanel();
    Received(6);
    ASSERT_NO_FATAL_FAILURE(SelectPort(RowOf(pty.SlavePath())));
    EXPECT_EQ(window->Title(), "ZQ8-" + pty.SlavePath());
    // Picks row 0, "none", while the fixture's port is open.
    ASSERT_NO_FATAL_FAILURE(SelectPort(0));
    EXPECT_EQ(selectport::selectport_()->SelectedIndex, 0);
    EXPECT_EQ(window->Title(), "ZQ8");
    EXPECT_EQ(SettingsLines()[1], pty.SlavePath());
    window->remenable_Action();
    // With the port closed, remenable_Action has nowhere to send, so nothing reaches the pty.
    EXPECT_TRUE(NothingMoreArrives()) << "the port should be closed";
}

TEST_F(SelectPortTest, OkWithoutAChoiceAndNoPortOpenLeavesTheTitle) {
    ListPorts();
    StartPanel();
    ASSERT_NO_FATAL_FAILURE(SelectPort(0));
    // With no port open, "none" leaves the protocol's title as start-up set it.
    EXPECT_EQ(window->Title(), "Sony SIRC");
}

TEST_F(SelectPortTest, WithNoPortsAtAllNoneIsTheOnlyRow) {
    // Without ListPorts the fixture's pseudo-terminal is not listed, so "none" stays alone.
    StartPanel();
    ASSERT_NO_FATAL_FAILURE(SelectPort(0, [](selectport& dialog) {
        EXPECT_EQ(Rows(dialog.SerialPopup()), std::vector<std::string>{"none"});
    }));
    EXPECT_EQ(window->Title(), "Sony SIRC");
}

// The system's ports by name, whatever order the system keeps them in, then the listed ones in
// the order given; the row chosen opens the port it shows.
TEST_F(SelectPortTest, TheSystemsPortsComeFirstInOrderOfTheirNames) {
    // All five system names lead to one adapter, so whichever row is chosen, its frame lands on
    // that adapter.
    FakeSystemPorts system;
    PseudoTerminal adapter;
    // The names are added out of order, and the expected rows sort by plain string comparison:
    // ttyACM10 comes before ttyACM2.
    for (const char* name : {"ttyUSB1", "ttyACM0", "ttyUSB0", "ttyACM10", "ttyACM2"}) {
        system.AddPort(name, adapter.SlavePath());
    }
    // A virtual tty is added to the system but never appears among the rows.
    system.AddVirtualTty("tty0");
    ListPorts({second.SlavePath()});
    StartPanel();
    // Row 3 is ttyACM2, counting none, ttyACM0, ttyACM10, ttyACM2.
    ASSERT_NO_FATAL_FAILURE(SelectPort(3, [&](selectport& dialog) {
        EXPECT_EQ(Rows(dialog.SerialPopup()),
                  (std::vector<std::string>{"none", "ttyACM0", "ttyACM10", "ttyACM2", "ttyUSB0",
                                            "ttyUSB1", pty.SlavePath(), second.SlavePath()}));
    }));
    // The title and the stored name use the short system name, not the adapter's path.
    EXPECT_EQ(window->Title(), "ZQ8-ttyACM2");
    EXPECT_EQ(SettingsLines()[3], "ttyACM2");
    window->remenable_Action();
    EXPECT_EQ(HexBytes(adapter.ReadExactly(6, std::chrono::milliseconds(2000))),
              "03 B1 01 05 00 BA");
}

// Adapters plugged in and out while the dialog shows appear and go at Refresh, the system's and
// the listed ones alike.
TEST_F(SelectPortTest, RefreshPicksUpTheseNewPortsAndSelectsNone) {
    FakeSystemPorts system;
    PseudoTerminal adapter;
    ListPorts();
    StartPanel();
    ASSERT_NO_FATAL_FAILURE(SelectPort(1, [&](selectport& dialog) {
        const auto refresh = [&] {
            // Moves off row 0 first, so that the check after Refresh proves it resets the pick to
            // "none".
            dialog.SerialPopup().SetListIndex(1);
            QTest::mouseClick(dialog.refresh().Widget(), Qt::LeftButton);
            EXPECT_EQ(dialog.SerialPopup().ListIndex(), 0);
            return Rows(dialog.SerialPopup());
        };
        using Names = std::vector<std::string>;
        EXPECT_EQ(Rows(dialog.SerialPopup()), (Names{"none", pty.SlavePath()}));
        system.AddPort("ttyUSB0", adapter.SlavePath());
        // Changes the listed ports while the dialog shows; they enter the rows only at the next
        // Refresh.
        ListPorts({second.SlavePath()});
        EXPECT_EQ(refresh(), (Names{"none", "ttyUSB0", pty.SlavePath(), second.SlavePath()}));
        system.Remove("ttyUSB0");
        EXPECT_EQ(refresh(), (Names{"none", pty.SlavePath(), second.SlavePath()}));
        system.AddPort("ttyUSB0", adapter.SlavePath());
        EXPECT_EQ(refresh(), (Names{"none", "ttyUSB0", pty.SlavePath(), second.SlavePath()}));
    }));
    // After the last refresh row 1 is ttyUSB0, so the adapter's name becomes the title.
    EXPECT_EQ(window->Title(), "ZQ8-ttyUSB0");
}

// A row of the dialog means the port it showed, whatever was plugged in or out before OK: an
// adapter plugged in while the dialog shows must not shift the rows onto other ports.
struct RowCase {
    std::string label;
    // Names must be ttyUSB0 or ttyUSB1, the only two adapters the test creates.
    std::vector<std::string> shown;      // the system's ports when the dialog fills its list
    std::vector<std::string> plugged;    // plugged in while it shows
    std::vector<std::string> unplugged;  // unplugged while it shows
    bool refresh;                        // "Refresh" pressed after the change
    // The popup row chosen before OK; 0 is "none".
    int row;
    std::string opened;  // the port that opens and gets the frames; "" for none
};

// Lets googletest print a case by its label instead of its bytes.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.label;
}

// The box (the fixture's pseudo-terminal) is listed after the system's ports.
const RowCase kRows[] = {
    {"APortPluggedInBeforeTheChosenOne", {"ttyUSB1"}, {"ttyUSB0"}, {}, false, 1, "ttyUSB1"},
    {"APortPluggedInBeforeTheListedBox", {"ttyUSB1"}, {"ttyUSB0"}, {}, false, 2, "box"},
    {"APortBeforeTheChosenOneUnplugged",
     {"ttyUSB0", "ttyUSB1"},
     {},
     {"ttyUSB0"},
     false,
     2,
     "ttyUSB1"},
    {"TheChosenPortUnplugged", {"ttyUSB0", "ttyUSB1"}, {}, {"ttyUSB1"}, false, 2, ""},
    {"TheChosenPortUnpluggedAndAnotherPluggedIn",
     {"ttyUSB1"},
     {"ttyUSB0"},
     {"ttyUSB1"},
     false,
     1,
     ""},
    {"NoneWhilePortsComeAndGo", {"ttyUSB1"}, {"ttyUSB0"}, {"ttyUSB1"}, false, 0, ""},
    // Refreshed, the rows are the ports now.
    {"RefreshedAfterAPortWasPluggedIn", {"ttyUSB1"}, {"ttyUSB0"}, {}, true, 1, "ttyUSB0"},
};

class SelectPortRowTest : public SelectPortTest, public testing::WithParamInterface<RowCase> {};

TEST_P(SelectPortRowTest, OkOpensThePortOnTheChosenRowOrNone) {
    const RowCase& c = GetParam();
    FakeSystemPorts system;
    // Both adapters exist in every case, so a frame going to the wrong one is caught by the loop
    // at the end.
    std::map<std::string, PseudoTerminal> adapters;
    adapters["ttyUSB0"];
    adapters["ttyUSB1"];
    for (const std::string& name : c.shown) {
        // at() throws for a name outside the two adapters.
        system.AddPort(name, adapters.at(name).SlavePath());
    }
    ListPorts();
    StartPanel();
    // Captures stderr to check the report given when the chosen port has gone.
    testing::internal::CaptureStderr();
    SelectPort(c.row, [&](selectport& dialog) {
        for (const std::string& name : c.unplugged) {
            system.Remove(name);
        }
        for (const std::string& name : c.plugged) {
            system.AddPort(name, adapters.at(name).SlavePath());
        }
        if (c.refresh) {
            QTest::mouseClick(dialog.refresh().Widget(), Qt::LeftButton);
        }
    });
    const std::string err = PanelsOwnLines(testing::internal::GetCapturedStderr());
    // SelectedIndex keeps the chosen row even when no port opens.
    EXPECT_EQ(selectport::selectport_()->SelectedIndex, c.row);

    // Maps the label "box" to the fixture's pseudo-terminal path. Every other value is already a
    // port name or empty.
    const std::string opened = c.opened == "box" ? pty.SlavePath() : c.opened;
    if (opened.empty()) {
        // Row 0 leaves the protocol's title. A row whose port has gone leaves just "ZQ8".
        EXPECT_EQ(window->Title(), c.row == 0 ? "Sony SIRC" : "ZQ8");
        if (c.row != 0) {
            // Row 0 is "none", so the row at the time of showing is shown[row - 1]. For
            // TheChosenPortUnplugged, shown is {ttyUSB0, ttyUSB1} and row 2, which names ttyUSB1.
            const std::string chosen = c.shown[std::size_t(c.row - 1)];
            EXPECT_EQ(err, "zq8: the port " + chosen + " is not there\n");
        }
    } else {
        EXPECT_EQ(window->Title(), "ZQ8-" + opened);
        EXPECT_EQ(SettingsLines()[3], opened);
        EXPECT_EQ(err, "");
    }
    // The frame is sent only if a port is open, so the checks below tell which one it reached.
    window->remenable_Action();
    if (c.opened == "box") {
        EXPECT_EQ(HexBytes(Received(6)), "03 B1 01 05 00 BA");
    } else {
        EXPECT_TRUE(NothingMoreArrives()) << "the box got frames";
    }
    for (auto& [name, adapter] : adapters) {
        SCOPED_TRACE(name);
        // The opened adapter gets two seconds to receive its frame. The others get 100 ms and must
        // yield nothing.
        EXPECT_EQ(HexBytes(adapter.ReadExactly(
                      6, std::chrono::milliseconds(name == opened ? 2000 : 100))),
                  name == opened ? "03 B1 01 05 00 BA" : "");
    }
}

// The fourth argument names each instance by its label.
INSTANTIATE_TEST_SUITE_P(Rows, SelectPortRowTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<RowCase>& instance) {
                             return instance.param.label;
                         });

// A long ZQ8_SERIAL_PORTS is read once per showing and once per Refresh, not once per port.
TEST_F(SelectPortTest, ShowingAndRefreshListThePortsOnceEach) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5000; ++i) {
        paths.push_back("/tmp/zq8-port-" + std::to_string(i));
    }
    ListPorts(paths);
    StartPanel();
    // A baseline, since start-up may already have listed ports.
    const fw::ListingCounts atStart = fw::SerialPortListingCounts();
    fw::ListingCounts shown;
    fw::ListingCounts refreshed;
    ASSERT_NO_FATAL_FAILURE(SelectPort(0, [&](selectport& dialog) {
        shown = fw::SerialPortListingCounts();
        // Counts none, the fixture's pty, then the 5000 paths, giving 5002 rows. The last path
        // sits at index 5001.
        EXPECT_EQ(dialog.SerialPopup().ListCount(), 5002);
        EXPECT_EQ(dialog.SerialPopup().List(5001), paths.back());
        ProcessEvents();
        QTest::mouseClick(dialog.refresh().Widget(), Qt::LeftButton);
        refreshed = fw::SerialPortListingCounts();
        EXPECT_EQ(dialog.SerialPopup().ListCount(), 5002);
    }));
    // Showing and Refresh each add exactly one system listing and one read of the listed ports,
    // however many ports there are.
    EXPECT_EQ(shown.systemListings, atStart.systemListings + 1);
    EXPECT_EQ(shown.listedReads, atStart.listedReads + 1);
    EXPECT_EQ(refreshed.systemListings, shown.systemListings + 1);
    EXPECT_EQ(refreshed.listedReads, shown.listedReads + 1);
}

TEST_F(SelectPortTest, QuittingWithoutTheDialogStoresItsPositionAndAMovedDialogComesBack) {
    // Closes the main window as soon as the run's event loop starts, so main returns after
    // start-up and shutdown only.
    QTimer::singleShot(0, [] { fw::Dispatch([] { zq8::zq8_()->GetPrivate().widget->close(); }); });
    EXPECT_EQ(entry::main(), 0);
    auto lines = SettingsLines();
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[2], "Select Port_left");
    EXPECT_EQ(lines[4], "Select Port_top");

    QTimer::singleShot(0, [] {
        fw::Dispatch([] {
            auto dialog = selectport::selectport_();
            // Moves the dialog without ever showing it; the close of this second run must store
            // the new place.
            dialog->SetLeft(123);
            dialog->SetTop(77);
            zq8::zq8_()->GetPrivate().widget->close();
        });
    });
    EXPECT_EQ(entry::main(), 0);
    lines = SettingsLines();
    EXPECT_EQ(lines[3], "123");
    EXPECT_EQ(lines[5], "77");

    int left = 0;
    int top = 0;
    QTimer::singleShot(0, [&] {
        fw::Dispatch([&] {
            // The third run reads the position back from settings, showing that the stored values
            // are loaded at start.
            left = selectport::selectport_()->Left();
            top = selectport::selectport_()->Top();
            zq8::zq8_()->GetPrivate().widget->close();
        });
    });
    EXPECT_EQ(entry::main(), 0);
    EXPECT_EQ(left, 123);
    EXPECT_EQ(top, 77);
}

TEST_F(SelectPortTest, ShowsWhereItsPositionWasStored) {
    WriteSettings({"Select Port_left", "123", "Select Port_top", "77"});
    StartPanel();
    ASSERT_NO_FATAL_FAILURE(SelectPort(0, [](selectport& dialog) {
        const QWidget& shown = *dialog.GetPrivate().widget;
        ASSERT_TRUE(shown.isVisible());
        // The stored point is the outer frame's top-left, not the client area's.
        EXPECT_EQ(shown.frameGeometry().topLeft(), QPoint(123, 77));
        EXPECT_EQ(dialog.Left(), 123);
        EXPECT_EQ(dialog.Top(), 77);
    }));
}

// A showing of the dialog that ends without its OK stops "Select Port" there: the choice of an
// earlier showing, still in SelectedIndex, must not open the port.
TEST_F(SelectPortTest, AnExceptionWhileTheDialogIsShownIsReportedAndOpensNoPort) {
    ListPorts();
    StartPanel();
    // Sets the choice as if an earlier showing had picked the pty. No port may open from it.
    selectport::selectport_()->SelectedIndex = RowOf(pty.SlavePath());
    fw::RuntimeInit();  // the failed run's status is taken back below
    QTimer::singleShot(0,
                       [] { fw::Dispatch([] { throw fw::NilObjectException("SerialPopup"); }); });
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(Choose(window->ViewSelectPort()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zq8: unhandled NilObjectException: SerialPopup\n"), std::string::npos)
        << err;
    // The report appears once: the first and last positions of "unhandled" coincide.
    EXPECT_EQ(err.find("unhandled"), err.rfind("unhandled")) << "reported once: " << err;
    // The title is unchanged, so the earlier SelectedIndex opened no port.
    EXPECT_EQ(window->Title(), "Sony SIRC");
    EXPECT_EQ(fw::RuntimeExit(), 1);
}

// The main window's Close runs from inside the dialog's modal loop, and stores where the dialog
// was moved to.
TEST_F(SelectPortTest, ASignalWhileTheDialogIsShownQuitsAsTheQuitItemDoes) {
    // Resets SIGTERM to its default, so the panel installs its own handling; a signal ignored at
    // start stays ignored.
    std::signal(SIGTERM, SIG_DFL);
    std::shared_ptr<zq8> ran;
    QTimer::singleShot(0, [&] {
        fw::Dispatch([&] {
            ran = zq8::zq8_();
            auto dialog = selectport::selectport_();
            // Runs inside the modal loop that ViewSelectPort_Action starts just below, moving the
            // dialog and then raising the signal.
            QTimer::singleShot(0, [dialog] {
                dialog->SetLeft(123);
                dialog->SetTop(77);
                std::raise(SIGTERM);
            });
            ran->ViewSelectPort_Action();
        });
    });
    EXPECT_EQ(entry::main(), 0);
    ASSERT_NE(ran, nullptr);
    // ran keeps the window object alive past main's return, so IsClosed can still be read.
    EXPECT_TRUE(ran->IsClosed());
    const auto lines = SettingsLines();
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[2], "Select Port_left");
    EXPECT_EQ(lines[3], "123");
    EXPECT_EQ(lines[5], "77");
}

TEST_F(SelectPortTest, APositionOffTheScreenShowsItOnTheScreenAndStaysStoredUntilTheClose) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A left edge 10 pixels inside the screen's right edge would push the dialog past it, and a
    // top of -30000 lies far above the screen.
    const std::string left = std::to_string(screen.right() - 10);
    WriteSettings({"Select Port_left", left, "Select Port_top", "-30000"});
    StartPanel();
    QRect shown;
    ASSERT_NO_FATAL_FAILURE(SelectPort(0, [&](selectport& dialog) {
        shown = dialog.GetPrivate().widget->frameGeometry();
        // The dialog is pulled back so that its right edge meets the screen's right edge and its
        // top meets the screen's top.
        EXPECT_EQ(shown.right(), screen.right());
        EXPECT_EQ(shown.top(), screen.top());
        // Showing does not rewrite the settings: the off-screen values stay until the close stores
        // the real place.
        EXPECT_EQ(SettingsLines()[1], left);
        EXPECT_EQ(SettingsLines()[3], "-30000");
    }));
    window->Close();  // the run's end stores where the dialog really stood
    const auto lines = SettingsLines();
    ASSERT_EQ(lines.size(), 256u);
    EXPECT_EQ(lines[1], std::to_string(shown.left()));
    EXPECT_EQ(lines[3], std::to_string(shown.top()));
}

TEST_F(SelectPortTest, ThePickSurvivesALookAtAnotherWindowAndBack) {
    ListPorts({second.SlavePath()});
    StartPanel();
    const int row = RowOf(second.SlavePath());
    bool answered = false;
    QTimer::singleShot(0, [&] {
        selectport& dialog = *selectport::selectport_();
        dialog.SerialPopup().SetListIndex(row);
        // The focus goes to another window in front and comes back once it is gone. (EXPECT,
        // not ASSERT: the modal showing must still end at OK.)
        QWidget* shown = dialog.GetPrivate().widget.get();
        // A local modal window, destroyed when the callback ends, which is after it is hidden.
        QWidget other;
        other.setWindowModality(Qt::ApplicationModal);
        other.show();
        other.activateWindow();
        ProcessEvents();
        EXPECT_EQ(QApplication::activeWindow(), &other);
        other.hide();
        shown->activateWindow();
        ProcessEvents();
        EXPECT_EQ(QApplication::activeWindow(), shown);
        QTest::mouseClick(dialog.BevelButton1().Widget(), Qt::LeftButton);
        answered = true;
    });
    ASSERT_NO_FATAL_FAILURE(Choose(window->ViewSelectPort()));
    ASSERT_TRUE(answered);
    // Neither the loss nor the return of focus reset the pick, so OK opens the second port.
    EXPECT_EQ(selectport::selectport_()->SelectedIndex, row);
    EXPECT_EQ(window->Title(), "ZQ8-" + second.SlavePath());
}

}  // namespace
}  // namespace zq8test
