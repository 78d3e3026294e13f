/*
 * Draws a keypad key and lists its properties for the framework. Every visible change (setlit,
 * setkursor, setcolor and each Paint) goes through redraw. redraw builds the whole key in a fresh
 * off-screen picture, then copies it onto the key in one step. The text size comes from the height
 * at Open and in setheight. redraw then takes the cursor cell's width from the text size, so a
 * height change moves the highlight only at the next redraw.
 */
#include "controls/cbkey2.h"

#include <algorithm>

#include "framework/drawing/graphics.h"
#include "framework/drawing/picture.h"
#include "framework/run/exceptions.h"
#include "framework/text/text.h"

namespace {

constexpr std::int32_t kCornerArc = 6;

// Key geometry is 32-bit arithmetic that wraps rather than overflows, whatever a caller sets.
std::int32_t Wrap(std::int64_t value) {
    // Keeps the low 32 bits, so a product beyond the int32 range wraps instead of being signed
    // overflow.
    return static_cast<std::int32_t>(value);
}

std::int32_t TextSizeFor(std::int32_t height) {
    // Wraps before the truncating division: a height of 21 gives 84 / 7 = 12.
    return Wrap(std::int64_t(height) * 4) / 7;
}

struct Colours {
    const char* name;
    std::uint32_t lit;
    std::uint32_t text;
};

constexpr Colours kNamedColours[] = {
    {"red", 0xFF0000, 0xFFFFFF},
    {"lime", 0x00FF00, 0x000000},
    {"yellow", 0xFFFF00, 0x000000},
    {"blue", 0x0000FF, 0xFFFFFF},
};

}  // namespace

const fw::ClassInfo& cbkey2::Class() {
    // Built once, on the first call; each entry ties a property name to the member it reads and
    // writes, with Canvas as the parent class.
    static const fw::ClassInfo info{"cbkey2",
                                    &fw::Canvas::Class(),
                                    {
                                        fw::Property("litcolor", &cbkey2::litcolor),
                                        fw::Property("offcolor", &cbkey2::offcolor),
                                        fw::Property("lit", &cbkey2::lit),
                                        fw::Property("Textfont", &cbkey2::Textfont),
                                        fw::Property("TextLitcolor", &cbkey2::TextLitcolor),
                                        fw::Property("TextOffColor", &cbkey2::TextOffColor),
                                        fw::Property("textsize", &cbkey2::textsize),
                                        fw::Property("Bold", &cbkey2::Bold),
                                        fw::Property("underline", &cbkey2::underline),
                                        fw::Property("Italic", &cbkey2::Italic),
                                        fw::Property("deltay", &cbkey2::deltay),
                                        fw::Property("highlight", &cbkey2::highlight),
                                        fw::Property("kursor", &cbkey2::kursor),
                                        fw::Property("Tag", &cbkey2::Tag),
                                    }};
    return info;
}

void cbkey2::Event_Paint(fw::Graphics& /*g*/) {
    // The handed-over Graphics is ignored because redraw always paints the whole key on the key's
    // own context.
    redraw();
}

void cbkey2::Event_Open() {
    textsize = TextSizeFor(Height());
}

bool cbkey2::Event_MouseDown(std::int32_t /*x*/, std::int32_t /*y*/) {
    if (HasEventHandler("Action")) {
        RaiseEvent("Action");
    }
    return false;
}

void cbkey2::redraw() {
    const std::int32_t width = Width();
    const std::int32_t height = Height();
    auto picture = fw::NewPicture(width, height, 32);
    fw::Graphics& g =
        fw::Require(fw::Require(picture.get(), "picture").Graphics(), "picture graphics");

    g.SetForeColor(lit ? litcolor : offcolor);
    // Width - 1 and height - 1 leave the last column and row unpainted; the picture starts
    // transparent, so the key's background shows there and outside the corners.
    g.FillRoundRect(0, 0, width - 1, height - 1, kCornerArc, kCornerArc);

    if (highlight) {
        g.SetForeColor(lit ? offcolor : litcolor);
        // Example: textsize 8 gives a cell of 72 / 16 = 4; on a key 60 wide the base is 30 - 84 /
        // 4 = 9, and kursor 7 gives x = 9 + 28 = 37, moved back half a cell to 35 because kursor
        // is above 5.
        const std::int32_t cell = Wrap(std::int64_t(textsize) * 9) / 16;
        // In reals: a key narrower than the cursor row gives a negative base, which pins to 0.
        const double realBase = double(width) / 2 - double(Wrap(std::int64_t(21) * cell)) / 4;
        const std::int32_t base = std::max(fw::ToInt32(realBase), 0);
        std::int32_t x = Wrap(base + std::int64_t(kursor) * cell);
        if (kursor > 5) {
            x = Wrap(std::int64_t(x) - cell / 2);
        }
        g.FillRoundRect(x, 0, cell, height - 1, kCornerArc, kCornerArc);
    }

    // The outline is drawn last so it lies over both the body and the highlight.
    g.SetForeColor(fw::RGB(0, 0, 0));
    g.DrawRoundRect(0, 0, width - 1, height - 1, kCornerArc, kCornerArc);

    // Nothing reaches the key until this copy, so a missing picture or context throws before the
    // key's own graphics is touched.
    fw::Require(Graphics(), "key graphics")
        .DrawPicture(picture.get(), 0, 0, fw::kSizeNotGiven, fw::kSizeNotGiven, 0, 0,
                     fw::kSizeNotGiven, fw::kSizeNotGiven);
}

void cbkey2::setlit(bool value) {
    // Equal values return before redraw, so repeated calls draw nothing.
    if (value == lit) {
        return;
    }
    lit = value;
    redraw();
}

void cbkey2::setkursor(std::int32_t value) {
    if (value == kursor) {
        return;
    }
    kursor = value;
    redraw();
}

void cbkey2::setcolor(const fw::String& name) {
    for (const Colours& colours : kNamedColours) {
        // The first exact match wins; only the lit colours change, so offcolor and TextOffColor
        // stay as they were.
        if (fw::StringEquals(name, colours.name)) {
            litcolor = fw::Color::FromValue(colours.lit);
            TextLitcolor = fw::Color::FromValue(colours.text);
            break;
        }
    }
    redraw();
}

void cbkey2::setheight(std::int32_t height) {
    SetHeight(height);
    // Read back from Height() rather than taken from the argument, so the text size follows the
    // height the key actually has.
    textsize = TextSizeFor(Height());
}
