// SPDX-License-Identifier: MIT
#include "filelist/RowMoveGesture.h"

#include "filelist/FileListModel.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// Ten rows "r1" to "r10", a gesture over them.
class RowMoveGestureTest : public ::testing::Test {
  protected:
    // Row i holds "r" followed by i, for rows 1 to 10.
    void SetUp() override {
        for (int i = 1; i <= 10; ++i) list.addFileRow(QStringLiteral("r%1").arg(i));
    }
    QStringList texts(std::initializer_list<int> rows) const {
        QStringList out;
        for (int r : rows) out << QStringLiteral("r%1").arg(r);
        return out;
    }
    // The press must come before the click; a click alone does not arm the gesture.
    void pick(int row) {
        gesture.buttonPressed();
        gesture.rowClicked(row);
    }

    FileListModel list;
    // Declared after list so it is constructed after the list it is given, since members
    // initialise in declaration order.
    RowMoveGesture gesture{list};
};

// Moving from row 2 over row 5 swaps just those two; rows 3 and 4 stay put. The step selects 5,
// and the middle band reveals nothing. The next move swaps from row 5, where the text now is.
TEST_F(RowMoveGestureTest, ExchangesOnlyTheTwoRowsAndTheTextFollowsThePointer) {
    pick(2);
    const RowMoveStep step = gesture.pointerMoved(5, PointerBand::Middle);
    EXPECT_EQ(list.rows(), texts({1, 5, 3, 4, 2, 6, 7, 8, 9, 10}));
    EXPECT_EQ(step.selectRow, 5);
    EXPECT_EQ(step.revealRow, 0);
    EXPECT_EQ(gesture.dragRow(), 5);
    // The moving text goes on from its new row.
    gesture.pointerMoved(4, PointerBand::Middle);
    EXPECT_EQ(list.rows(), texts({1, 5, 3, 2, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(gesture.dragRow(), 4);
}

// With row 7 also reading "r2", hovering over the dragged row itself, a row with the same text,
// row 0 or row 11 past the end gives no swap. It also gives no selection, and no reveal even in
// the top band.
TEST_F(RowMoveGestureTest, SameTextOrNoRowExchangesNothing) {
    list.setRowText(7, QStringLiteral("r2"));
    pick(2);
    for (int under : {2, 7, 0, 11}) {
        const RowMoveStep step = gesture.pointerMoved(under, PointerBand::Top);
        EXPECT_EQ(step.selectRow, 0) << under;
        EXPECT_EQ(step.revealRow, 0) << under;  // no scroll without an exchange
    }
    EXPECT_EQ(list.rows(), texts({1, 2, 3, 4, 5, 6, 2, 8, 9, 10}));
    EXPECT_EQ(gesture.dragRow(), 2);
}

// A click without a press does nothing. After the release, moves do nothing and dragActive is
// false, though dragRow still reports 2.
TEST_F(RowMoveGestureTest, NothingMovesWithoutAPressOrAfterTheRelease) {
    gesture.rowClicked(2);  // a row picked, but no button down in the list
    EXPECT_EQ(gesture.pointerMoved(5, PointerBand::Middle).selectRow, 0);
    pick(2);
    gesture.buttonReleased();
    EXPECT_EQ(gesture.pointerMoved(5, PointerBand::Middle).selectRow, 0);
    EXPECT_EQ(list.rows(), texts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(gesture.dragRow(), 2);  // kept after the release
    EXPECT_FALSE(gesture.dragActive());
}

TEST_F(RowMoveGestureTest, PressOutsideTheRowsPicksNoRow) {
    pick(0);
    EXPECT_EQ(gesture.pointerMoved(3, PointerBand::Middle).selectRow, 0);
    EXPECT_EQ(list.rows(), texts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Removing the dragged row sets dragRow to 0 and stops swaps. Removing a row above it shifts the
// reference: r7 moves from row 6 to row 5, and so does dragRow. Clearing resets it to 0, and a
// later added row does not revive the drag.
TEST_F(RowMoveGestureTest, RemovedOrClearedMovingRowEndsTheExchanges) {
    pick(4);
    list.removeRow1(4);
    EXPECT_EQ(gesture.dragRow(), 0);
    EXPECT_EQ(gesture.pointerMoved(1, PointerBand::Top).selectRow, 0);
    EXPECT_EQ(list.rows(), texts({1, 2, 3, 5, 6, 7, 8, 9, 10}));

    // A row removed above the moving one: the reference follows its text.
    pick(6);
    list.removeRow1(1);
    EXPECT_EQ(gesture.dragRow(), 5);
    EXPECT_EQ(list.rowText(5), QStringLiteral("r7"));

    list.clearRows();
    EXPECT_EQ(gesture.dragRow(), 0);
    EXPECT_EQ(gesture.pointerMoved(1, PointerBand::Middle).selectRow, 0);
    list.addFileRow(QStringLiteral("new"));
    EXPECT_EQ(gesture.pointerMoved(1, PointerBand::Middle).selectRow, 0);
    EXPECT_EQ(list.rows(), QStringList{QStringLiteral("new")});
}

// The top band reveals the row above the target and the bottom band the row below. The middle band
// reveals none, and nothing past row 1 or row 10 is ever revealed. Each case releases so the next
// starts fresh.
TEST_F(RowMoveGestureTest, RevealsTheNeighbourInTheEdgeBandsOnly) {
    struct Case {
        int from, to;
        PointerBand band;
        int reveal;
    } const cases[] = {
        {2, 3, PointerBand::Top, 2},     {2, 3, PointerBand::Middle, 0},
        {2, 3, PointerBand::Bottom, 4},  {2, 1, PointerBand::Top, 0},  // none above row 1
        {9, 10, PointerBand::Bottom, 0},                               // none below the last
        {9, 10, PointerBand::Top, 9},
    };
    for (const Case& c : cases) {
        pick(c.from);
        const RowMoveStep step = gesture.pointerMoved(c.to, c.band);
        EXPECT_EQ(step.selectRow, c.to);
        EXPECT_EQ(step.revealRow, c.reveal) << c.from << "->" << c.to;
        gesture.buttonReleased();
    }
}

// The top band is y below one row height (18), negatives included. The bottom band is y from 169 -
// 18 = 151 on, so 150 is still middle and 151 is bottom.
TEST(PointerBandTest, BandsAreOneRowHighAtTheViewportEdges) {
    // A 169-pixel viewport with 18-pixel rows.
    EXPECT_EQ(pointerBand(0, 169, 18), PointerBand::Top);
    EXPECT_EQ(pointerBand(17, 169, 18), PointerBand::Top);
    EXPECT_EQ(pointerBand(18, 169, 18), PointerBand::Middle);
    EXPECT_EQ(pointerBand(150, 169, 18), PointerBand::Middle);
    EXPECT_EQ(pointerBand(151, 169, 18), PointerBand::Bottom);
    EXPECT_EQ(pointerBand(400, 169, 18), PointerBand::Bottom);
    EXPECT_EQ(pointerBand(-5, 169, 18), PointerBand::Top);
}

}  // namespace
}  // namespace penumbrix
