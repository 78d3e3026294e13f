// The drawn control: its backing image, drawings made in and outside Paint, and mouse presses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/drawing/graphics.h"
#include "framework/properties/property_list.h"
#include "framework/properties/property_list_builder.h"
#include "framework/run/runtime.h"
#include "framework/widgets/canvas.h"

namespace {

// ProbeCanvas counts Open and Paint events and runs an optional drawing inside Paint. It records
// each MouseDown position and, when asked, throws from MouseDown so tests can follow where the
// exception goes.
class ProbeCanvas : public fw::Canvas {
public:
    void Event_Open() override { ++opens; }
    void Event_Paint(fw::Graphics& g) override {
        ++paints;
        if (onPaint) {
            onPaint(g);
        }
    }
    bool Event_MouseDown(std::int32_t x, std::int32_t y) override {
        presses.emplace_back(x, y);
        if (throwOnPress) {
            throw std::runtime_error("press failed");
        }
        return true;
    }

    int opens = 0;
    int paints = 0;
    std::function<void(fw::Graphics&)> onPaint;
    std::vector<std::pair<int, int>> presses;
    bool throwOnPress = false;
};

// qRgb sets alpha to 255, matching the opaque pixels that grab() returns.
QRgb Opaque(int r, int g, int b) {
    return qRgb(r, g, b);
}

class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        canvas.SetWidth(20);
        canvas.SetHeight(10);
        canvas.Widget()->show();
        QApplication::processEvents();
    }

    // What the widget shows, painted afresh.
    QImage Shown() { return canvas.Widget()->grab().toImage(); }

    ProbeCanvas canvas;
};

// Drawing through Graphics outside Paint changes the backing image at once, as Pixel shows before
// any event is processed. It also queues exactly one repaint, which runs on the next processEvents
// and shows the red fill.
TEST_F(CanvasTest, ADrawingOutsidePaintSchedulesOneRepaintAndShowsAtOnce) {
    const int before = canvas.paints;
    fw::Graphics* g = canvas.Graphics();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 20);
    EXPECT_EQ(g->Height(), 10);
    g->SetForeColor(fw::RGB(255, 0, 0));
    g->FillRoundRect(0, 0, 20, 10, 0, 0);
    // PixelColor pairs a colour with its alpha, and 255 here means fully opaque.
    EXPECT_EQ(canvas.Pixel(5, 5), (fw::PixelColor{fw::RGB(255, 0, 0), 255}));
    QApplication::processEvents();
    EXPECT_EQ(canvas.paints, before + 1);
    EXPECT_EQ(Shown().pixel(5, 5), Opaque(255, 0, 0));
}

// grab() paints the widget, which raises Paint. What onPaint draws lands in the backing image that
// is then shown. That drawing queues no repaint, so the paint count stays still across two more
// rounds of event processing.
TEST_F(CanvasTest, PaintRaisesThePaintEventThenShowsTheBackingImageWithoutPaintingAgain) {
    canvas.onPaint = [](fw::Graphics& g) {
        g.SetForeColor(fw::RGB(0, 0, 255));
        g.FillRoundRect(0, 0, 10, 10, 0, 0);
    };
    const QImage shown = Shown();
    EXPECT_EQ(shown.pixel(2, 5), Opaque(0, 0, 255));
    const int after = canvas.paints;
    // The drawing made in Paint scheduled nothing: no repaint follows on its own.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(canvas.paints, after);
}

// A new backing image is fully transparent, the default PixelColor. Widening it keeps earlier
// drawing in place and leaves the new area transparent. A height of 0 leaves no image, so Graphics
// returns null, and restoring the height gives one back.
TEST_F(CanvasTest, TheBackingImageStartsTransparentAndFollowsTheSizeKeepingItsDrawing) {
    EXPECT_EQ(canvas.Pixel(0, 0), fw::PixelColor{});
    fw::Graphics* g = canvas.Graphics();
    g->SetForeColor(fw::RGB(0, 255, 0));
    g->FillRoundRect(0, 0, 4, 4, 0, 0);
    canvas.SetWidth(40);
    ASSERT_EQ(canvas.Graphics()->Width(), 40);
    EXPECT_EQ(canvas.Pixel(1, 1), (fw::PixelColor{fw::RGB(0, 255, 0), 255}));
    EXPECT_EQ(canvas.Pixel(30, 1), fw::PixelColor{});

    canvas.SetHeight(0);
    EXPECT_EQ(canvas.Graphics(), nullptr);
    canvas.SetHeight(10);
    EXPECT_NE(canvas.Graphics(), nullptr);
}

// Only the left press is recorded, at its widget coordinates (7, 3). The right press at (2, 2)
// adds nothing.
TEST_F(CanvasTest, ALeftPressRaisesMouseDownAtItsPositionOtherButtonsDoNot) {
    QTest::mousePress(canvas.Widget(), Qt::LeftButton, {}, QPoint(7, 3));
    QTest::mouseRelease(canvas.Widget(), Qt::LeftButton, {}, QPoint(7, 3));
    QTest::mousePress(canvas.Widget(), Qt::RightButton, {}, QPoint(2, 2));
    QTest::mouseRelease(canvas.Widget(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(canvas.presses, (std::vector<std::pair<int, int>>{{7, 3}}));
}

// After RuntimeInit, an exception thrown from MouseDown does not escape into Qt's event loop. Its
// message is written to stderr, and RuntimeExit then returns 1.
TEST_F(CanvasTest, AnExceptionFromMouseDownGoesToTheUnhandledExceptionHandlingNotToQt) {
    canvas.throwOnPress = true;
    fw::RuntimeInit();
    testing::internal::CaptureStderr();
    QTest::mousePress(canvas.Widget(), Qt::LeftButton, {}, QPoint(1, 1));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("press failed"), std::string::npos) << err;
    EXPECT_EQ(fw::RuntimeExit(), 1);
}

// RaiseOpen delivers Event_Open exactly once, without the widget being shown.
TEST(Canvas, OpenIsTheControlsOpenEvent) {
    ProbeCanvas canvas;
    canvas.RaiseOpen();
    EXPECT_EQ(canvas.opens, 1);
}

// A canvas starts with Qt::NoFocus. AcceptFocus true gives Qt::StrongFocus, and a later false
// restores Qt::NoFocus. UseFocusRing, AcceptTabs and EraseBackground are only checked as stored
// fields.
TEST(Canvas, ItsListSetsFocusAndTheKeptValues) {
    ProbeCanvas canvas;
    EXPECT_EQ(canvas.Widget()->focusPolicy(), Qt::NoFocus);
    fw::SetProperties(&canvas, fw::PropertyListBuilder()
                                   .Boolean("UseFocusRing", false)
                                   .Boolean("AcceptFocus", true)
                                   .Boolean("AcceptTabs", true)
                                   .Boolean("EraseBackground", false)
                                   .Build());
    EXPECT_TRUE(canvas.AcceptFocus());
    EXPECT_EQ(canvas.Widget()->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(canvas.UseFocusRing);
    EXPECT_TRUE(canvas.AcceptTabs);
    EXPECT_FALSE(canvas.EraseBackground);
    fw::SetProperties(&canvas, fw::PropertyListBuilder().Boolean("AcceptFocus", false).Build());
    EXPECT_EQ(canvas.Widget()->focusPolicy(), Qt::NoFocus);
}

}  // namespace
