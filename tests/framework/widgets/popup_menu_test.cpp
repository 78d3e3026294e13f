// The popup menu: its rows, its selection and its list.
#include <gtest/gtest.h>

#include <QComboBox>

#include "framework/properties/property_list.h"
#include "framework/properties/property_list_builder.h"
#include "framework/widgets/popup_menu.h"

namespace {

// A new popup has no selection, shown as -1 with empty Text. AddRow never selects, and List past
// the last row gives "".
TEST(PopupMenu, RowsAppendWithoutSelectingAndTheSelectionGivesItsText) {
    fw::PopupMenu popup;
    EXPECT_EQ(popup.ListIndex(), -1);
    popup.AddRow("none");
    popup.AddRow("ttyUSB0");
    EXPECT_EQ(popup.ListCount(), 2);
    EXPECT_EQ(popup.List(1), "ttyUSB0");
    EXPECT_EQ(popup.List(2), "");
    EXPECT_EQ(popup.ListIndex(), -1);
    EXPECT_EQ(popup.Text(), "");

    popup.SetListIndex(1);
    EXPECT_EQ(popup.Text(), "ttyUSB0");
    // Appending a row keeps the current selection.
    popup.AddRow("ttyUSB1");
    EXPECT_EQ(popup.ListIndex(), 1);

    // Each case first selects row 1, so every out-of-range index, too high or negative, is seen to
    // clear a real selection.
    for (std::int32_t outside : {3, -1, -7}) {
        popup.SetListIndex(1);
        popup.SetListIndex(outside);
        EXPECT_EQ(popup.ListIndex(), -1) << outside;
        EXPECT_EQ(popup.Text(), "");
    }

    popup.SetListIndex(0);
    // DeleteAllRows clears the selection along with the rows.
    popup.DeleteAllRows();
    EXPECT_EQ(popup.ListCount(), 0);
    EXPECT_EQ(popup.ListIndex(), -1);
    EXPECT_EQ(popup.Text(), "");
}

// InitialValue supplies the rows and ListIndex then selects among them. The point size set before
// the list survives its TextFont. A later InitialValue splits at carriage returns and replaces the
// rows, giving two rows rather than three.
TEST(PopupMenu, TheListGivesTheInitialRowsThenTheSelection) {
    fw::PopupMenu popup;
    popup.SetTextSize(12);
    fw::SetProperties(&popup, fw::PropertyListBuilder()
                                  .Text("InitialValue", "none")
                                  .Integer("ListIndex", 0)
                                  .Text("TextFont", "System")
                                  .Boolean("Bold", false)
                                  .Text("DataSource", "")
                                  .Build());
    EXPECT_EQ(popup.ListCount(), 1);
    EXPECT_EQ(popup.Text(), "none");
    EXPECT_EQ(static_cast<QComboBox*>(popup.Widget())->font().pointSizeF(), 12);

    fw::SetProperties(&popup, fw::PropertyListBuilder().Text("InitialValue", "a\rb").Build());
    EXPECT_EQ(popup.ListCount(), 2);
    EXPECT_EQ(popup.List(1), "b");
}

}  // namespace
