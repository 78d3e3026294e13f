// The bevel button: its caption, its font, its focus, and one Action per click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "framework/properties/property_list.h"
#include "framework/properties/property_list_builder.h"
#include "framework/widgets/bevel_button.h"

namespace {

// Before each test the fixture shows a 100 by 22 button and counts its Action events. The handler
// also checks that the sender it receives is the button itself.
class BevelButtonTest : public testing::Test {
protected:
    void SetUp() override {
        button.SetWidth(100);
        button.SetHeight(22);
        button.InstallEventHandler("Action", [this](fw::Control& sender) {
            ++actions;
            EXPECT_EQ(&sender, &button);
        });
        button.Widget()->show();
        // Processes the events left pending by show() before any test sends mouse input.
        QApplication::processEvents();
    }

    // Push relies on the button's widget being a QPushButton, so tests can read Qt's own text,
    // font and focus policy.
    QPushButton& Push() { return *static_cast<QPushButton*>(button.Widget()); }

    fw::BevelButton button;
    int actions = 0;
};

TEST_F(BevelButtonTest, AClickInsideRaisesActionOnce) {
    QTest::mouseClick(button.Widget(), Qt::LeftButton, {}, QPoint(50, 11));
    EXPECT_EQ(actions, 1);
    // (3, 3) lies near the corner but still inside the 100 by 22 area, so it counts as a click.
    QTest::mouseClick(button.Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(actions, 2);
}

// Action needs a left press and release both inside. A press alone raises nothing, and neither
// does a release at (150, 40), which is outside the 100 by 22 area. A right click raises nothing
// either.
TEST_F(BevelButtonTest, APressAloneOrAReleaseOutsideRaisesNothing) {
    QTest::mousePress(button.Widget(), Qt::LeftButton, {}, QPoint(50, 11));
    EXPECT_EQ(actions, 0);
    QTest::mouseRelease(button.Widget(), Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_EQ(actions, 0);
    QTest::mouseClick(button.Widget(), Qt::RightButton, {}, QPoint(50, 11));
    EXPECT_EQ(actions, 0);
}

TEST_F(BevelButtonTest, TheCaptionShowsAtOnceExactlyAsGiven) {
    button.SetCaption("Power On/Off");
    EXPECT_EQ(Push().text(), "Power On/Off");
    // An ampersand is shown, not taken as a shortcut mark.
    button.SetCaption("R&B");
    EXPECT_EQ(button.Caption(), "R&B");
    // Qt reads a single ampersand in a button's text as a shortcut mark. So the widget holds it
    // doubled, while Caption returns the text exactly as it was set.
    EXPECT_EQ(Push().text(), "R&&B");
}

// CaptionAlign is only kept as a field. AcceptFocus false gives Qt::NoFocus. The family "System"
// resolves to the default QPushButton font family rather than to a family of that name.
TEST_F(BevelButtonTest, TheListSetsCaptionFocusAndFont) {
    fw::SetProperties(&button, fw::PropertyListBuilder()
                                   .Text("Caption", "Enter")
                                   .Integer("CaptionAlign", 3)
                                   .Integer("ButtonType", 0)
                                   .Boolean("Value", false)
                                   .Boolean("AcceptFocus", false)
                                   .Text("TextFont", "System")
                                   .Boolean("Bold", true)
                                   .Boolean("Italic", false)
                                   .Boolean("Underline", true)
                                   .Build());
    EXPECT_EQ(Push().text(), "Enter");
    EXPECT_EQ(button.CaptionAlign, 3);
    EXPECT_EQ(Push().focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(Push().font().bold());
    EXPECT_FALSE(Push().font().italic());
    EXPECT_TRUE(Push().font().underline());
    EXPECT_EQ(Push().font().family(), QApplication::font("QPushButton").family());
}

// A text size of 0 means the point size the button already had. Setting 0 after 12 brings back
// exactly that size.
TEST_F(BevelButtonTest, TextSizeIsInPointsAndZeroIsTheButtonsOwnSize) {
    EXPECT_EQ(button.TextSize(), 0);
    const qreal ownSize = Push().font().pointSizeF();
    EXPECT_GT(ownSize, 0);
    button.SetTextSize(12);
    EXPECT_EQ(Push().font().pointSizeF(), 12);
    button.SetTextSize(0);
    EXPECT_EQ(Push().font().pointSizeF(), ownSize);
}

}  // namespace
