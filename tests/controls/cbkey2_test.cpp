// The drawn key, read back from the pixels it shows: body, outline, cursor cell, corners; the
// text size rule; which calls draw; and its mouse press.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <string>

#include "controls/cbkey2.h"
#include "framework/properties/property_list.h"
#include "framework/properties/property_list_builder.h"
#include "framework/run/exceptions.h"

namespace fw {
// These sit in namespace fw so gtest finds them next to the types, and a failing pixel prints as
// hex RGB with a decimal alpha.
void PrintTo(const PixelColor& pixel, std::ostream* out) {
    *out << "RGB " << std::hex << pixel.color.Value() << " alpha " << std::dec << int(pixel.alpha);
}
void PrintTo(const Color& colour, std::ostream* out) {
    *out << "RGB " << std::hex << colour.Value();
}
}  // namespace fw

namespace {

// Full alpha 255: the only alpha a drawn body or outline pixel is compared with.
fw::PixelColor Opaque(std::uint32_t rrggbb) {
    return {fw::Color::FromValue(rrggbb), 255};
}

const fw::PixelColor kBlack = Opaque(0x000000);
// The default PixelColor: what Pixel reports where the key drew nothing.
const fw::PixelColor kTransparent{};
// The default litcolor and offcolor, as StartsWithItsDeclaredValues checks.
constexpr std::uint32_t kLit = 0x00FF40;
constexpr std::uint32_t kOff = 0xD0D0D0;

// Counts its draws, so that a call that must not draw can be seen not to.
class CountingKey : public cbkey2 {
public:
    // Counts first, then calls the base, so the key still draws and its pixels can be read.
    void redraw() override {
        ++draws;
        cbkey2::redraw();
    }
    int draws = 0;
};

// Returns the key so that sizing and drawing chain, as in Sized(key, 32, 20).redraw().
CountingKey& Sized(CountingKey& key, std::int32_t width, std::int32_t height) {
    key.SetWidth(width);
    key.SetHeight(height);
    return key;
}

TEST(cbkey2, StartsWithItsDeclaredValues) {
    cbkey2 key;
    EXPECT_EQ(key.litcolor, fw::Color::FromValue(kLit));
    EXPECT_EQ(key.offcolor, fw::Color::FromValue(kOff));
    EXPECT_TRUE(key.lit);
    EXPECT_EQ(key.Textfont, "tahoma");
    EXPECT_EQ(key.TextLitcolor, fw::Color::FromValue(0));
    EXPECT_EQ(key.TextOffColor, fw::Color::FromValue(0));
    EXPECT_EQ(key.textsize, 12);
    EXPECT_TRUE(key.Bold);
    EXPECT_FALSE(key.underline);
    EXPECT_FALSE(key.Italic);
    EXPECT_EQ(key.deltay, -5);
    EXPECT_FALSE(key.highlight);
    EXPECT_EQ(key.kursor, 0);
    EXPECT_EQ(key.Tag, 0);
    EXPECT_FALSE(key.tagset) << "a new key has no code: its 0 is not one";
}

// UseFocusRing and AcceptFocus are set through the list too but are not read back here.
TEST(cbkey2, AListSetsEveryPropertyByNameAndType) {
    cbkey2 key;
    fw::SetProperties(&key, fw::PropertyListBuilder()
                                .Colour("litcolor", fw::RGB(0x80, 0xFF, 0x80))
                                .Colour("offcolor", fw::RGB(1, 2, 3))
                                .Boolean("lit", false)
                                .Text("Textfont", "System")
                                .Colour("TextLitcolor", fw::RGB(4, 5, 6))
                                .Colour("TextOffColor", fw::RGB(7, 8, 9))
                                .Integer("textsize", 14)
                                .Boolean("Bold", false)
                                .Boolean("underline", true)
                                .Boolean("Italic", true)
                                .Integer("deltay", -7)
                                .Boolean("highlight", true)
                                .Integer("kursor", 3)
                                .Integer("Tag", 109)
                                .Boolean("UseFocusRing", true)
                                .Boolean("AcceptFocus", false)
                                .Build());
    EXPECT_EQ(key.litcolor, fw::RGB(0x80, 0xFF, 0x80));
    EXPECT_EQ(key.offcolor, fw::RGB(1, 2, 3));
    EXPECT_FALSE(key.lit);
    EXPECT_EQ(key.Textfont, "System");
    EXPECT_EQ(key.TextLitcolor, fw::RGB(4, 5, 6));
    EXPECT_EQ(key.TextOffColor, fw::RGB(7, 8, 9));
    EXPECT_EQ(key.textsize, 14);
    EXPECT_FALSE(key.Bold);
    EXPECT_TRUE(key.underline);
    EXPECT_TRUE(key.Italic);
    EXPECT_EQ(key.deltay, -7);
    EXPECT_TRUE(key.highlight);
    EXPECT_EQ(key.kursor, 3);
    EXPECT_EQ(key.Tag, 109);
}

// A 32 by 20 key draws a 31 by 19 shape over x 0..30 and y 0..18, so its edge midpoints fall at
// 16,0, 16,18, 0,10 and 30,10.
TEST(cbkey2, DrawsABodyInsideABlackOutlineAndLeavesCornersLastColumnAndRowClear) {
    CountingKey key;
    Sized(key, 32, 20).redraw();
    EXPECT_EQ(key.Pixel(16, 10), Opaque(kLit));
    EXPECT_EQ(key.Pixel(1, 1), Opaque(kLit));
    // The outline on the midpoints of the four edges of the 31 by 19 shape.
    EXPECT_EQ(key.Pixel(16, 0), kBlack);
    EXPECT_EQ(key.Pixel(16, 18), kBlack);
    EXPECT_EQ(key.Pixel(0, 10), kBlack);
    EXPECT_EQ(key.Pixel(30, 10), kBlack);
    // The window shows through outside the rounded corners and in the last column and row.
    for (auto [x, y] : {std::pair{0, 0}, {30, 0}, {0, 18}, {30, 18}, {31, 10}, {16, 19}}) {
        EXPECT_EQ(key.Pixel(x, y), kTransparent) << x << "," << y;
    }
}

// With lit false the colours swap: the body is offcolor and the cell is litcolor. At width 100 and
// textsize 15, kursor 0 puts the cell at x 8..15, so x 10 lies inside it.
TEST(cbkey2, NotLitDrawsTheBodyInOffcolorAndTheCellInLitcolor) {
    CountingKey key;
    Sized(key, 100, 20);
    key.textsize = 15;
    key.highlight = true;
    key.setlit(false);
    EXPECT_EQ(key.draws, 1);
    EXPECT_EQ(key.Pixel(50, 10), Opaque(kOff));
    EXPECT_EQ(key.Pixel(10, 10), Opaque(kLit));  // the cell at 8, 8 wide
}

struct CellCase {
    std::int32_t width;
    std::int32_t textsize;
    std::int32_t kursor;
    std::int32_t x;  // where the cell starts
    std::int32_t cell;
};

void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.width << " wide, textsize " << c.textsize << ", kursor " << c.kursor;
}

class CursorCell : public testing::TestWithParam<CellCase> {};

// Only row 10 is read. The cell's edges must be offcolor and their neighbours litcolor, since the
// key is lit by default.
TEST_P(CursorCell, LiesWhereTheKursorPutsIt) {
    const CellCase c = GetParam();
    CountingKey key;
    Sized(key, c.width, 20);
    key.textsize = c.textsize;
    key.kursor = c.kursor;
    key.highlight = true;
    key.redraw();
    const std::int32_t row = 10;
    // The cell's first and last column, where they fall inside the outline.
    for (std::int32_t x : {c.x, c.x + c.cell - 1}) {
        // x > 0 skips the left outline and a cell partly off the key. x < width - 2 skips the
        // right outline at width - 2 and the clear last column.
        if (x > 0 && x < c.width - 2) {
            EXPECT_EQ(key.Pixel(x, row), Opaque(kOff)) << "x " << x;
        }
    }
    // The body on either side.
    for (std::int32_t x : {c.x - 1, c.x + c.cell}) {
        if (x > 0 && x < c.width - 2) {
            EXPECT_EQ(key.Pixel(x, row), Opaque(kLit)) << "x " << x;
        }
    }
}

// Traced at width 100 and textsize 15: kursor 3 gives 8 + 3*8 = 32, kursor 5 gives 48, kursor 7
// gives 8 + 56 - 4 = 60, and kursor -1 gives 0. At width 32, kursor 2 gives 2*6 = 12.
INSTANTIATE_TEST_SUITE_P(cbkey2, CursorCell,
                         testing::Values(
                             // Cell 8 wide, base 8; past kursor 5 the cell moves back half a cell.
                             CellCase{100, 15, 0, 8, 8}, CellCase{100, 15, 3, 32, 8},
                             CellCase{100, 15, 5, 48, 8}, CellCase{100, 15, 7, 60, 8},
                             // Left of the base, partly off the key.
                             CellCase{100, 15, -1, 0, 8},
                             // The real base 9.5 truncates to 9.
                             CellCase{103, 15, 0, 9, 8},
                             // Cell 6 wide; the real base -15.5 pins to 0.
                             CellCase{32, 11, 2, 12, 6}, CellCase{32, 11, 0, 0, 6}));

// At width 32 and textsize 11, kursor 6 gives 6*6 - 3 = 33, past the last column 31, so no pixel
// may show offcolor.
TEST(cbkey2, ACellPastTheRightEdgeLeavesNoTrace) {
    CountingKey key;
    Sized(key, 32, 20);
    key.textsize = 11;
    key.highlight = true;
    // Differs from the default 0, so exactly one draw happens.
    key.setkursor(6);  // x 33
    EXPECT_EQ(key.draws, 1);
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            ASSERT_NE(key.Pixel(x, y), Opaque(kOff)) << x << "," << y;
        }
    }
}

// highlight is false by default, so x 10, inside the kursor 0 cell, shows the body colour.
TEST(cbkey2, WithoutHighlightNoCellIsDrawn) {
    CountingKey key;
    Sized(key, 100, 20);
    key.textsize = 15;
    key.redraw();
    EXPECT_EQ(key.Pixel(10, 10), Opaque(kLit));
}

// Each height maps to one text size: 20 to 11, 21 to 12, 7 to 4, 6 to 3 and 0 to 0. RaiseOpen and
// setheight change textsize without drawing, and setheight(28) gives 16 and also sets the height.
TEST(cbkey2, TheTextSizeFollowsTheHeightAtOpenAndThroughSetheightWithoutDrawing) {
    struct {
        std::int32_t height;
        std::int32_t textsize;
    } const cases[] = {{20, 11}, {21, 12}, {7, 4}, {6, 3}, {0, 0}};
    for (const auto& c : cases) {
        CountingKey key;
        Sized(key, 32, c.height);
        // Starting from 14 makes the change to the height's value visible.
        key.textsize = 14;  // as the colour keys' lists set it
        key.RaiseOpen();
        EXPECT_EQ(key.textsize, c.textsize) << "height " << c.height;
        EXPECT_EQ(key.draws, 0);
    }
    CountingKey key;
    Sized(key, 32, 20);
    key.setheight(28);
    EXPECT_EQ(key.Height(), 28);
    EXPECT_EQ(key.textsize, 16);
    EXPECT_EQ(key.draws, 0);
}

// true and 0 are already the key's values, so nothing is drawn and the pixel stays transparent.
// The two real changes that follow draw once each.
TEST(cbkey2, SetlitAndSetkursorDrawOnlyWhenTheValueChanges) {
    CountingKey key;
    Sized(key, 100, 20);
    key.setlit(true);
    key.setkursor(0);
    EXPECT_EQ(key.draws, 0);
    EXPECT_EQ(key.Pixel(50, 10), kTransparent);

    key.setkursor(4);
    EXPECT_EQ(key.kursor, 4);
    key.setlit(false);
    EXPECT_FALSE(key.lit);
    EXPECT_EQ(key.draws, 2);
    EXPECT_EQ(key.Pixel(50, 10), Opaque(kOff));
}

// Only the four lower-case names change litcolor and TextLitcolor. Every name draws exactly once,
// even when the colours stay as they were.
TEST(cbkey2, SetcolorSetsTheNamedColoursAndAlwaysDraws) {
    struct {
        const char* name;
        std::uint32_t lit;
        std::uint32_t text;
    } const cases[] = {
        {"red", 0xFF0000, 0xFFFFFF},
        {"lime", 0x00FF00, 0x000000},
        {"yellow", 0xFFFF00, 0x000000},
        {"blue", 0x0000FF, 0xFFFFFF},
        // Any other name, the case of a known one included, keeps the colours.
        {"Red", 0x123456, 0x654321},
        {"green", 0x123456, 0x654321},
        {"", 0x123456, 0x654321},
    };
    for (const auto& c : cases) {
        CountingKey key;
        Sized(key, 32, 20);
        key.litcolor = fw::Color::FromValue(0x123456);
        key.TextLitcolor = fw::Color::FromValue(0x654321);
        key.setcolor(c.name);
        EXPECT_EQ(key.litcolor, fw::Color::FromValue(c.lit)) << c.name;
        EXPECT_EQ(key.TextLitcolor, fw::Color::FromValue(c.text)) << c.name;
        EXPECT_EQ(key.draws, 1) << c.name;
        EXPECT_EQ(key.Pixel(16, 10), Opaque(c.lit)) << c.name;
    }
}

// grab() paints the widget, and painting calls redraw, so draws is 2: setcolor's draw and the
// paint's.
TEST(cbkey2, APaintRedrawsTheWholeKey) {
    CountingKey key;
    Sized(key, 32, 20);
    key.setcolor("yellow");
    const QImage shown = key.Widget()->grab().toImage();
    EXPECT_EQ(key.draws, 2);
    EXPECT_EQ(shown.pixel(16, 10), qRgb(255, 255, 0));
    EXPECT_EQ(shown.pixel(16, 0), qRgb(0, 0, 0));
}

// Event_MouseDown returns false whether or not a handler is bound. A bound handler runs once with
// the key as sender, and no draw happens.
TEST(cbkey2, MouseDownRaisesActionWhenBoundAndIsNeverHandled) {
    CountingKey key;
    Sized(key, 32, 20);
    EXPECT_FALSE(key.Event_MouseDown(3, 4));

    int actions = 0;
    key.InstallEventHandler("Action", [&](fw::Control& sender) {
        EXPECT_EQ(&sender, &key);
        ++actions;
    });
    EXPECT_FALSE(key.Event_MouseDown(3, 4));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(key.draws, 0);
}

// A zero width or height makes redraw throw fw::NilObjectException. Reading back after restoring
// 32 by 20 shows the red body drawn before the failures.
TEST(cbkey2, WithoutAreaRedrawRaisesNilObjectAndLeavesTheKeyAsItWas) {
    CountingKey key;
    Sized(key, 32, 20);
    key.setcolor("red");
    for (auto [w, h] : {std::pair{32, 0}, {0, 20}}) {
        Sized(key, w, h);
        EXPECT_THROW(key.redraw(), fw::NilObjectException);
    }
    Sized(key, 32, 20);
    EXPECT_EQ(key.Pixel(16, 10), Opaque(0xFF0000));
}

}  // namespace
