// The main window's controls, found by name (and index) as they were registered.
#include "controls/cbbevil.h"
#include "controls/cbkey2.h"
#include "framework/run/exceptions.h"
#include "framework/serial/serial.h"
#include "framework/text/text.h"
#include "framework/widgets/listbox.h"
#include "panel/zq8.h"

// dynamic_cast gives null for a missing control or one of another class. Require then raises with
// a label such as "ZQ8k(17)", so callers get a usable reference or an exception, never null.
cbbevil& zq8::ZQ8k(std::int32_t index) const {
    return fw::Require(dynamic_cast<cbbevil*>(ControlByNameIndex("ZQ8k", index)),
                       "ZQ8k(" + fw::Str(index) + ")");
}

// Same check for the colour keys, e.g. colork(103) as set in Event_Open.
cbkey2& zq8::colork(std::int32_t index) const {
    return fw::Require(dynamic_cast<cbkey2*>(ControlByNameIndex("colork", index)),
                       "colork(" + fw::Str(index) + ")");
}

// Serialc and Listbox1 are single controls, found by name alone with the same check.
fw::Serial& zq8::Serialc() const {
    return fw::Require(dynamic_cast<fw::Serial*>(ControlByName("Serialc")), "Serialc");
}

fw::Listbox& zq8::Listbox1() const {
    return fw::Require(dynamic_cast<fw::Listbox*>(ControlByName("Listbox1")), "Listbox1");
}
