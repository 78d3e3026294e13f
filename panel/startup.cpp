/*
 * Runs the program from start to exit. main calls RuntimeInit, initialize, Main and finalize, then
 * returns RuntimeExit's code. initialize registers every class info and resets the settings
 * store's globals. Main hands Startup to the framework and runs the event loop. Startup creates
 * the App with MenuBar1's shared bar and then the main window. finalize releases the windows and
 * the bar and empties the settings table again.
 */
#include "panel/startup.h"

#include "controls/cbbevil.h"
#include "controls/cbkey2.h"
#include "framework/drawing/graphics.h"
#include "framework/drawing/picture.h"
#include "framework/run/exceptions.h"
#include "framework/run/runtime.h"
#include "framework/serial/serial.h"
#include "framework/widgets/bevel_button.h"
#include "framework/widgets/canvas.h"
#include "framework/widgets/listbox.h"
#include "framework/widgets/popup_menu.h"
#include "framework/windows/window.h"
#include "link/selectport.h"
#include "link/serialc.h"
#include "panel/app.h"
#include "panel/menubar1.h"
#include "panel/zq8.h"
#include "panel/zq8_colork.h"
#include "panel/zq8_zq8k.h"
#include "settings/config.h"

namespace entry {

std::int32_t main() {
    fw::RuntimeInit();
    initialize();
    Main();
    finalize();
    return fw::RuntimeExit();
}

void initialize() {
    // The framework's own classes come first, then the system's, in this order.
    for (const fw::ClassInfo* info : {&fw::Object::Class(),    &fw::Application::Class(),
                                      &fw::Window::Class(),    &fw::MenuItem::Class(),
                                      &fw::MenuBar::Class(),   &fw::QuitMenuItem::Class(),
                                      &fw::Control::Class(),   &fw::RectControl::Class(),
                                      &fw::Graphics::Class(),  &fw::Picture::Class(),
                                      &fw::Canvas::Class(),    &fw::BevelButton::Class(),
                                      &fw::PopupMenu::Class(), &fw::Listbox::Class(),
                                      &fw::Serial::Class(),    &App::Class(),
                                      &zq8::Class(),           &zq8::ZQ8k_::Class(),
                                      &zq8::colork_::Class(),  &zq8::Serialc_::Class(),
                                      &MenuBar1::Class(),      &cbkey2::Class(),
                                      &selectport::Class(),    &cbbevil::Class()}) {
        // Registered one by one, in the list's order.
        fw::RegisterClass(*info);
    }
    // The settings store's module state: no file name yet, an empty table, nothing found.
    config::filename.reset();
    // An empty first key ends the part of the table in use, so every lookup finds nothing until
    // initconfig loads the file.
    config::parray.fill(fw::String());
    config::cfound = false;
}

void Main() {
    try {
        fw::RunFrameworkInitialization(&Startup);
        fw::RuntimeRun();
    } catch (...) {
        // Catching everything lets Main return normally, so finalize still runs after any
        // exception that escapes the loop.
        fw::UnhandledException(std::current_exception());
    }
}

void Startup() {
    // The App and its menu bar exist before the main window is made, which comes last.
    fw::RuntimeInitExternalClasses();
    fw::InitPluginEntrypoints();
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
    MakeDefaultView();
}

void InitFileTypes() {}

void NewAppInstance() {
    auto app = std::make_shared<App>();
    // MenuBar1_ builds the bar here on its first call; zq8::Layout later gets the same instance.
    fw::Require(app.get(), "App").SetMenuBar(MenuBar1::MenuBar1_());
    fw::RuntimeRegisterAppObject(app);
}

void ApplicationAddMenuHandlers() {}

void MakeDefaultView() {
    // The returned pointer is dropped; the call itself makes the main window.
    zq8::zq8_();
}

void finalize() {
    // With filename reset, saveconfig returns without writing anything from here on.
    fw::ReleaseAllWindows();
    MenuBar1::ReleaseImplicitInstance();
    config::filename.reset();
    config::parray.fill(fw::String());
}

}  // namespace entry
