/*
 * Builds the port dialog's popup and two buttons at run time, registers each under its name and
 * finds it again by name each time it is used, so a missing or mistyped control fails in
 * fw::Require. Opening fills the popup with "none" and the serial ports and restores the window
 * position, and closing stores it. OK copies the chosen row and its text into SelectedIndex and
 * portname and hides the dialog, and Refresh rebuilds the list. Each activation puts the popup
 * back on row 0.
 */
#include "link/selectport.h"

#include "framework/properties/property_list.h"
#include "framework/run/exceptions.h"
#include "framework/serial/serial.h"
#include "framework/widgets/bevel_button.h"
#include "framework/widgets/popup_menu.h"
#include "link/selectport_properties.h"
#include "settings/config.h"

namespace {

// The text size of the dialog's controls, a value the property lists cannot carry.
constexpr float kTextSize = 12.0f;

// A missing name, or a control of another type, gives a null from the cast, which fw::Require
// reports under that name.
template <class T>
T& Find(const selectport& dialog, std::string_view name) {
    return fw::Require(dynamic_cast<T*>(dialog.ControlByName(name)), name);
}

}  // namespace

const fw::ClassInfo& selectport::Class() {
    static const fw::ClassInfo info{"selectport.selectport", &fw::Window::Class(), {}};
    return info;
}

std::shared_ptr<selectport> selectport::selectport_() {
    return fw::ImplicitInstance<selectport>();
}

fw::PopupMenu& selectport::SerialPopup() const {
    return Find<fw::PopupMenu>(*this, "SerialPopup");
}

fw::BevelButton& selectport::BevelButton1() const {
    return Find<fw::BevelButton>(*this, "BevelButton1");
}

fw::BevelButton& selectport::refresh() const {
    return Find<fw::BevelButton>(*this, "refresh");
}

void selectport::Layout() {
    fw::SetProperties(this, SelectPortProperties());
}

void selectport::CreateControls() {
    CreateControls0();
}

void selectport::CreateControls0() {
    auto& popup = New<fw::PopupMenu>();
    popup.Constructor();
    AddControl("SerialPopup", popup);
    SerialPopup().SetTextSize(kTextSize);
    fw::SetProperties(&SerialPopup(), SerialPopupProperties());

    const std::pair<const char*, void (selectport::*)(fw::BevelButton&)> buttons[] = {
        {"BevelButton1", &selectport::BevelButton1_Action},
        {"refresh", &selectport::refresh_Action},
    };
    for (const auto& [name, handler] : buttons) {
        auto& button = New<fw::BevelButton>();
        button.Constructor();
        AddControl(name, button);
        // The button is found again by name rather than used directly, the same way every later
        // accessor will reach it.
        fw::BevelButton& found = Find<fw::BevelButton>(*this, name);
        found.SetTextSize(kTextSize);
        // Only the name picks the list: "refresh" gets RefreshProperties, and any other name gets
        // BevelButton1Properties.
        fw::SetProperties(&found, std::string_view(name) == "refresh" ? RefreshProperties()
                                                                      : BevelButton1Properties());
        fw::InstallInstanceEventHandler(Find<fw::BevelButton>(*this, name), "Action",
                                        fw::WindowMethod(this, handler));
    }
}

void selectport::BevelButton1_Action(fw::BevelButton& /*button*/) {
    SelectedIndex = SerialPopup().ListIndex();
    portname = SerialPopup().Text();
    // Hiding rather than closing ends ViewSelectPort_Action's ShowModal with
    // ModalShowingEndedByHide true, which is the only case in which the caller reads
    // SelectedIndex.
    fw::Require(selectport_().get(), "selectport").Hide();
}

void selectport::refresh_Action(fw::BevelButton& /*button*/) {
    refreshportlist();
}

void selectport::Event_Open() {
    // Goes through the implicit instance, not this, like the other event handlers.
    selectport& dialog = fw::Require(selectport_().get(), "selectport");
    dialog.refreshportlist();
    config::getwindowpoz(dialog);
}

void selectport::Event_Activate() {
    // Each activation resets the choice to "none", so OK without a new pick gives row 0, which the
    // caller turns into port -1.
    SerialPopup().SetListIndex(0);
}

void selectport::Event_Close() {
    config::putwindowpoz(fw::Require(selectport_().get(), "selectport"));
}

void selectport::refreshportlist() {
    const std::int32_t n = fw::System::SerialPortCount();
    fw::PopupMenu& popup = SerialPopup();
    // Clearing first keeps a refresh from adding the ports twice. With two ports the rows are
    // "none", port 0, port 1, so row 2 is the port with index 1. With no ports only "none" is
    // left.
    popup.DeleteAllRows();
    popup.AddRow("none");
    for (std::int32_t i = 0; i < n; ++i) {
        popup.AddRow(fw::Require(fw::System::SerialPort(i).get(), "serial port").Name());
    }
    popup.SetListIndex(0);
}
