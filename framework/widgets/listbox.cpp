/*
 * Wraps a RowListView as a RectControl and maps the design-time properties onto it. The
 * constructor makes the view the control's widget, and every row call goes straight to that view
 * through the typed pointer kept in Private. The three scroll-bar flags are combined by
 * ApplyScrollBars each time one changes, so they may be set in any order. Most registered
 * properties are plain fields that only keep their value; Border, InitialValue, the scroll bars
 * and TextFont go through setters.
 */
#include "framework/widgets/listbox.h"

#include <QFrame>

#include "framework/text/qt_text.h"
#include "framework/widgets/row_list_view.h"

namespace fw {

struct Listbox::Private {
    // Set once in the constructor from Widget(), so the row calls need no cast each time.
    RowListView* view = nullptr;
};

Listbox::Listbox() : RectControl(std::make_unique<RowListView>()), d_(std::make_unique<Private>()) {
    d_->view = static_cast<RowListView*>(Widget());
    // Applied here so the defaults take effect before any property is set: with all three flags
    // true, both bars show as needed.
    ApplyScrollBars();
}

Listbox::~Listbox() = default;

const ClassInfo& Listbox::Class() {
    static const ClassInfo info{
        "Listbox",
        &RectControl::Class(),
        {
            Property("Border", &Listbox::SetBorder),
            Property("ColumnCount", &Listbox::ColumnCount),
            Property("ColumnWidths", &Listbox::ColumnWidths),
            Property("HasHeading", &Listbox::HasHeading),
            Property("UseFocusRing", &Listbox::UseFocusRing),
            Property("InitialValue", &Listbox::SetInitialValue),
            Property("HeadingIndex", &Listbox::HeadingIndex),
            Property("ScrollBarHorizontal", &Listbox::SetScrollBarHorizontal),
            Property("ScrollBarVertical", &Listbox::SetScrollBarVertical),
            Property("GridLinesHorizontal", &Listbox::GridLinesHorizontal),
            Property("GridLinesVertical", &Listbox::GridLinesVertical),
            Property("DefaultRowHeight", &Listbox::DefaultRowHeight),
            Property("_ScrollWidth", &Listbox::ScrollWidth),
            Property("TextFont", &Listbox::SetTextFont),
            Property("Bold", &Listbox::Bold),
            Property("Italic", &Listbox::Italic),
            Property("Underline", &Listbox::Underline),
            Property("Hierarchical", &Listbox::Hierarchical),
            Property("EnableDrag", &Listbox::EnableDrag),
            Property("EnableDragReorder", &Listbox::EnableDragReorder),
            Property("RequiresSelection", &Listbox::RequiresSelection),
            Property("SelectionType", &Listbox::SelectionType),
            Property("ColumnsResizable", &Listbox::ColumnsResizable),
            Property("AutoHideScrollbars", &Listbox::SetAutoHideScrollbars),
            Property("DataSource", &Listbox::DataSource),
            Property("DataField", &Listbox::DataField),
        }};
    return info;
}

// The indent is accepted but not used. The view clamps an out-of-range row, so -1 inserts at the
// top and a row past the end appends.
void Listbox::InsertRow(std::int32_t row, const String& text, std::int32_t /*indent*/) {
    d_->view->InsertRow(row, FromBytes(text));
}

void Listbox::DeleteAllRows() {
    d_->view->Clear();
}

std::int32_t Listbox::ListCount() const {
    return d_->view->Count();
}

String Listbox::Cell(std::int32_t row) const {
    // Checked here because the view's Row indexes its deque unchecked.
    if (row < 0 || row >= d_->view->Count()) {
        return {};
    }
    return ToBytes(d_->view->Row(row));
}

void Listbox::SetBorder(bool value) {
    d_->view->setFrameShape(value ? QFrame::StyledPanel : QFrame::NoFrame);
}

void Listbox::SetScrollBarVertical(bool value) {
    scrollBarVertical_ = value;
    ApplyScrollBars();
}

void Listbox::SetScrollBarHorizontal(bool value) {
    scrollBarHorizontal_ = value;
    ApplyScrollBars();
}

void Listbox::SetAutoHideScrollbars(bool value) {
    autoHideScrollbars_ = value;
    ApplyScrollBars();
}

void Listbox::ApplyScrollBars() {
    // Auto-hide gives as-needed and otherwise the bar is always shown; a bar switched off stays
    // off whatever auto-hide says. For example, scrollBarVertical_ false hides the vertical bar
    // even with auto-hide true.
    const Qt::ScrollBarPolicy shown =
        autoHideScrollbars_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    d_->view->setVerticalScrollBarPolicy(scrollBarVertical_ ? shown : Qt::ScrollBarAlwaysOff);
    d_->view->setHorizontalScrollBarPolicy(scrollBarHorizontal_ ? shown : Qt::ScrollBarAlwaysOff);
}

void Listbox::SetInitialValue(const String& value) {
    // Initial rows, one per line of the text.
    d_->view->Clear();
    if (!value.empty()) {
        // Lines end with CR and empty parts are kept, so "a\r\rb" gives three rows with an empty
        // middle one, and a trailing CR adds an empty last row.
        const QStringList rows = FromBytes(value).split('\r', Qt::KeepEmptyParts);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Row i goes in at index i, after the i rows already inserted, so the rows keep the
            // text's order.
            d_->view->InsertRow(int(i), rows[i]);
        }
    }
}

void Listbox::SetTextFont(const String& /*font*/) {
    // "System" and every other name show in the platform's list font.
}

}  // namespace fw
