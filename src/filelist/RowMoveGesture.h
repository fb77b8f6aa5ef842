// SPDX-License-Identifier: MIT
#pragma once

#include <QPersistentModelIndex>

namespace penumbrix {

class FileListModel;

// Where the pointer is in the list's visible area, for scrolling while a row moves.
enum class PointerBand { Top, Middle, Bottom };

// The top band is the first `bandHeight` pixels of a viewport `viewportHeight` high, the
// bottom band the last `bandHeight`; the top band wins when they overlap.
PointerBand pointerBand(int y, int viewportHeight, int bandHeight);

// What the list view should do after a pointer move: rows are 1-based, 0 means nothing.
struct RowMoveStep {
    int selectRow = 0;
    int revealRow = 0;
};

// Moving a row by dragging it: a press arms the gesture, a click on a row picks the
// moving row, each move over another row exchanges the two texts so the moving text
// follows the pointer, and the release disarms it. The moving row is tracked through
// the model, so removing it or clearing the list simply ends the exchanges.
class RowMoveGesture {
  public:
    explicit RowMoveGesture(FileListModel& list);

    // Any button went down in the list.
    void buttonPressed() { m_dragActive = true; }
    // A row was clicked; `selectedRow` (1-based) becomes the moving row, 0 none.
    void rowClicked(int selectedRow);
    // The pointer moved over row `rowUnderPointer` (1-based, 0 for none), in `band` of the
    // viewport. On an exchange, the moving text's new row is to be selected, and the row
    // above or below it revealed when the pointer is in the top or bottom band.
    RowMoveStep pointerMoved(int rowUnderPointer, PointerBand band);
    void buttonReleased() { m_dragActive = false; }

    bool dragActive() const { return m_dragActive; }
    // The moving row, 1-based; 0 when none was picked or it has been removed.
    int dragRow() const;

  private:
    FileListModel& m_list;
    bool m_dragActive = false;
    QPersistentModelIndex m_dragRow;
};

}  // namespace penumbrix
