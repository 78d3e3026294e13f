/*
 * Builds the property lists of the port dialog and its three controls. Each list is built on its
 * first call into a function-local static and returned by reference, so every caller shares one
 * string. The dialog's width of 204 is the popup's left of 20, plus its width of 164, plus the
 * same 20 on the right. The two buttons share one builder and differ only in name, left edge, tab
 * order and caption.
 */
#include "link/selectport_properties.h"

#include <climits>
#include <cstdint>
#include <string_view>

#include "framework/properties/property_list_builder.h"
#include "link/bevel_button_properties.h"

namespace {

// The two buttons differ only in name, place across, tab order and caption.
fw::String ButtonList(std::string_view name, std::int32_t left, std::int32_t tabIndex,
                      std::string_view caption) {
    // INT32_MIN as the index marks a control in no control array. The three figures after left are
    // the same for both buttons, so the two line up.
    return BevelButtonProperties({name, INT32_MIN, left, 57, 67, 27, tabIndex, caption});
}

}  // namespace

const fw::String& SelectPortProperties() {
    static const fw::String list = fw::PropertyListBuilder()
                                       .Integer("Placement", 4)
                                       .Integer("Width", 204)
                                       .Integer("Height", 104)
                                       .Integer("MinWidth", 64)
                                       .Integer("MinHeight", 64)
                                       .Integer("MaxWidth", 32000)
                                       .Integer("MaxHeight", 32000)
                                       .Integer("Frame", 1)
                                       .Boolean("Composite", false)
                                       .Boolean("HasBackColor", false)
                                       .Colour("BackColor", fw::RGB(255, 255, 255))
                                       .Text("Title", "Select Port")
                                       .Boolean("Visible", true)
                                       .Boolean("FullScreen", false)
                                       .Boolean("MenuBarVisible", false)
                                       .Boolean("CloseButton", false)
                                       .Boolean("Resizeable", false)
                                       .Boolean("LiveResize", false)
                                       .Boolean("MaximizeButton", false)
                                       .Boolean("MinimizeButton", false)
                                       .Integer("MacProcID", 0)
                                       .Build();
    return list;
}

// InitialValue "none" and ListIndex 0 match the first row that refreshportlist adds and the row
// Event_Activate selects.
const fw::String& SerialPopupProperties() {
    static const fw::String list = fw::PropertyListBuilder()
                                       .Text("Name", "SerialPopup")
                                       .Integer("Index", INT32_MIN)  // in no control array
                                       .Integer("Left", 20)
                                       .Integer("Top", 14)
                                       .Integer("Width", 164)
                                       .Integer("Height", 20)
                                       .Boolean("LockLeft", false)
                                       .Boolean("LockTop", false)
                                       .Boolean("LockRight", false)
                                       .Boolean("LockBottom", false)
                                       .Integer("TabPanelIndex", 0)
                                       .Integer("TabIndex", 0)
                                       .Boolean("TabStop", true)
                                       .Boolean("Enabled", true)
                                       .Text("InitialValue", "none")
                                       .Integer("ListIndex", 0)
                                       .Boolean("Visible", true)
                                       .Text("HelpTag", "")
                                       .Boolean("AutoDeactivate", true)
                                       .Text("TextFont", "System")
                                       .Boolean("Bold", false)
                                       .Boolean("Italic", false)
                                       .Boolean("Underline", false)
                                       .Text("DataSource", "")
                                       .Text("DataField", "")
                                       .Text("InitialParent", "")
                                       .Build();
    return list;
}

const fw::String& BevelButton1Properties() {
    // OK sits on the right at 117 with tab index 1.
    static const fw::String list = ButtonList("BevelButton1", 117, 1, "OK");
    return list;
}

const fw::String& RefreshProperties() {
    // Refresh sits at 20, under the popup's left edge, yet takes tab index 2. The tab order is
    // therefore popup, OK, Refresh, even though Refresh is to the left of OK.
    static const fw::String list = ButtonList("refresh", 20, 2, "Refresh");
    return list;
}
