/*
 * Turns a window's button choices into Motif hints and writes them as the _MOTIF_WM_HINTS property
 * of its native X11 window. FrameHints only computes, and PublishFrameHints only sends. Callers
 * therefore build the hints first and publish them before the window is mapped.
 */
#include "framework/windows/frame_hints.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <iterator>

#include "framework/run/x11_connection.h"

namespace fw {

MotifHints FrameHints(const FrameButtons& buttons) {
    MotifHints hints;
    hints.flags = motif::kFunctionsGiven | motif::kDecorationsGiven;
    // Moving, a border and a title are always given; each choice adds its function and, except
    // close, its decoration. Example: only resizeable set gives functions Move|Resize and
    // decorations Border|Title|ResizeHandles, with no window menu.
    hints.functions = motif::kMove;
    hints.decorations = motif::kBorder | motif::kTitle;
    if (buttons.resizeable) {
        hints.functions |= motif::kResize;
        hints.decorations |= motif::kResizeHandles;
    }
    if (buttons.minimizeButton) {
        hints.functions |= motif::kMinimize;
        hints.decorations |= motif::kMinimizeButton;
    }
    if (buttons.maximizeButton) {
        hints.functions |= motif::kMaximize;
        hints.decorations |= motif::kMaximizeButton;
    }
    if (buttons.closeButton) {
        // Close has a function bit but no decoration bit of its own.
        hints.functions |= motif::kClose;
    }
    // The window menu offers the same actions: a window that allows none has none.
    if (buttons.closeButton || buttons.minimizeButton || buttons.maximizeButton) {
        hints.decorations |= motif::kWindowMenu;
    }
    return hints;
}

void PublishFrameHints(const QWidget& widget, const MotifHints& hints) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || widget.windowHandle() == nullptr) {
        return;
    }
    // Asked of the server once a run, not at every showing: an atom stays for the connection's
    // life.
    static const xcb_atom_t atom = [connection] {
        static constexpr char kName[] = "_MOTIF_WM_HINTS";
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }();
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    // Same order as the MotifHints fields; inputMode is signed in the struct but stored as a
    // 32-bit item.
    const std::uint32_t fields[] = {hints.flags, hints.functions, hints.decorations,
                                    static_cast<std::uint32_t>(hints.inputMode), hints.status};
    // The property's type is the atom itself, with format 32 and five items, replacing any earlier
    // value.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(widget.windowHandle()->winId()), atom, atom, 32,
                        static_cast<std::uint32_t>(std::size(fields)), fields);
    // Flushed so the request reaches the server at once rather than waiting in the buffer.
    xcb_flush(connection);
}

}  // namespace fw
