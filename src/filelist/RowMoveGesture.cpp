// SPDX-License-Identifier: MIT
#include "filelist/RowMoveGesture.h"

#include "filelist/FileListModel.h"

namespace penumbrix {

PointerBand pointerBand(int y, int viewportHeight, int bandHeight) {
    // Top is tested first, so in a viewport shorter than two bands a y inside both gets Top: with
    // height 30 and band 20, y 15 is Top.
    if (y < bandHeight) return PointerBand::Top;
    if (y >= viewportHeight - bandHeight) return PointerBand::Bottom;
    return PointerBand::Middle;
}

RowMoveGesture::RowMoveGesture(FileListModel& list) : m_list(list) {}

void RowMoveGesture::rowClicked(int selectedRow) {
    // A persistent index follows its row when other rows are inserted or removed; an out-of-range
    // selection stores an invalid one, so dragRow reads 0.
    m_dragRow = selectedRow >= 1 && selectedRow <= m_list.count()
                    ? QPersistentModelIndex(m_list.index(selectedRow - 1))
                    : QPersistentModelIndex();
}

int RowMoveGesture::dragRow() const { return m_dragRow.isValid() ? m_dragRow.row() + 1 : 0; }

RowMoveStep RowMoveGesture::pointerMoved(int rowUnderPointer, PointerBand band) {
    if (!m_dragActive) return {};
    const int from = dragRow();
    // from is 0 when no row was picked or the picked row has since been removed.
    if (rowUnderPointer < 1 || rowUnderPointer > m_list.count() || from == 0) return {};
    const QString moving = m_list.rowText(from);
    const QString other = m_list.rowText(rowUnderPointer);
    // Equal texts, from the pointer still over the moving row or from a duplicate path, make no
    // exchange and no step.
    if (moving == other) return {};

    m_list.setRowText(from, other);
    m_list.setRowText(rowUnderPointer, moving);
    // setRowText only emits dataChanged, so without this the persistent index would stay on the
    // row the text has just left.
    m_dragRow = QPersistentModelIndex(m_list.index(rowUnderPointer - 1));

    // Example: moving from row 4 to row 3 with the pointer in the top band selects 3 and reveals
    // 2; at row 1 there is nothing above to reveal.
    RowMoveStep step;
    step.selectRow = rowUnderPointer;
    // Bands of the list's own viewport, so the rule holds at any window position.
    if (band == PointerBand::Top && rowUnderPointer > 1)
        step.revealRow = rowUnderPointer - 1;
    else if (band == PointerBand::Bottom && rowUnderPointer < m_list.count())
        step.revealRow = rowUnderPointer + 1;
    return step;
}

}  // namespace penumbrix
