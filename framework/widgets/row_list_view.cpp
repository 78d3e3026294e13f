/*
 * Keeps rows in a deque with at most one selected index, and draws them itself. The vertical
 * scroll bar's value is the index of the top row shown, and UpdateScrollRange keeps its range in
 * step after every insert, clear and resize. Painting and mouse hits both map pixels to rows
 * through RowHeight, so they agree on which row sits where.
 */
#include "framework/widgets/row_list_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace fw {

namespace {

constexpr int kTextMargin = 3;

}  // namespace

RowListView::RowListView() {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateScrollRange();
}

int RowListView::RowHeight() const {
    // Font height plus two pixels; painting, hit-testing and the scroll range all use this one
    // height.
    return fontMetrics().height() + 2;
}

void RowListView::InsertRow(int row, const QString& text) {
    const int at = std::clamp(row, 0, Count());
    if (at == 0) {
        // Inserting at the front of a deque does not move the other rows.
        rows_.push_front(text);
    } else {
        rows_.insert(rows_.begin() + at, text);
    }
    // Keeps the same text selected: with row 2 selected, inserting at 1 moves the selection to 3.
    // A -1 selection stays -1, since at is never negative.
    if (selected_ >= at) {
        ++selected_;
    }
    UpdateScrollRange();
    viewport()->update();
}

void RowListView::Clear() {
    rows_.clear();
    selected_ = -1;
    UpdateScrollRange();
    viewport()->update();
}

void RowListView::UpdateScrollRange() {
    const int height = RowHeight();
    // Example: 100 rows in a 160-pixel viewport with 16-pixel rows give 10 visible and a range of
    // 0 to 90, so the last page ends on the last row.
    const int visible = std::max(1, viewport()->height() / height);
    verticalScrollBar()->setRange(0, std::max(0, Count() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
}

void RowListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void RowListView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const int height = RowHeight();
    const int first = verticalScrollBar()->value();
    // Two more than the whole rows that fit, to cover the partly shown row at the bottom, capped
    // at the row count.
    const int last = std::min(Count(), first + viewport()->height() / height + 2);
    const QPalette& colours = palette();
    for (int row = first; row < last; ++row) {
        const QRect rect(0, (row - first) * height, viewport()->width(), height);
        if (row == selected_) {
            painter.fillRect(rect, colours.highlight());
            painter.setPen(colours.highlightedText().color());
        } else {
            painter.setPen(colours.text().color());
        }
        painter.drawText(rect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Row(row));
    }
}

void RowListView::mousePressEvent(QMouseEvent* event) {
    const int row = verticalScrollBar()->value() + int(event->position().y()) / RowHeight();
    // A click below the last row clears the selection.
    selected_ = row < Count() ? row : -1;
    viewport()->update();
}

}  // namespace fw
