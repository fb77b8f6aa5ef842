// SPDX-License-Identifier: MIT
#include "app/PointerRule.h"
#include "app/MainWindow.h"
#include "support/WindowFixture.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace penumbrix;

namespace {

// Buttons that the pointer rule treats as push buttons; entering any of them is expected to switch
// the window to the custom hand.
const char* const kButtons[] = {"PushButton1", "PushButton2", "PushButton3",
                                "PushButton4", "PushButton5", "PushButton7"};
// Widgets that are expected to bring back the default pointer: the window itself, its frames,
// option buttons and text boxes. "Form1" is the window's own name and is resolved by widget()
// below.
const char* const kSurfaces[] = {"Form1",   "Frame1",  "Frame2",  "Frame3", "Option1",
                                 "Option2", "Option3", "Option4", "Text1",  "Text2"};

// Each helper sends one synthetic enter or move event straight to a named widget with sendEvent.
// The tests therefore need no real pointer position and no turn of the event loop, and the mode
// can be read back right after each call.
class PointerRuleTest : public test::WindowFixture {
  protected:
    // The hand is built from a 16x16 black pixmap with its hot spot at (3,1). A pixmap cursor
    // reports Qt::BitmapCursor, which gives the tests a shape that cannot be confused with the
    // default Qt::ArrowCursor.
    void SetUp() override {
        win = &window();
        // A picture for the hand, so custom and default look different.
        QPixmap hand(16, 16);
        hand.fill(Qt::black);
        win->setCustomPointer(QCursor(hand, 3, 1));
    }
    // findChild searches only descendants, so the window's own object name is checked first;
    // without that check, "Form1" would give a null receiver.
    QWidget* widget(const char* name) {
        if (win->objectName() == QLatin1String(name)) return win;
        return win->findChild<QWidget*>(QString::fromLatin1(name));
    }
    // The three positions are arbitrary. Only the widget that receives the event matters to the
    // rule.
    void enter(const char* name) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget(name), &e);
    }
    // No button is held, so this is a plain hover move, not a drag.
    void move(const char* name) {
        QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(widget(name), &e);
    }
    // Without WA_SetCursor the window has no cursor of its own and shows the inherited arrow. That
    // case is reported as ArrowCursor rather than trusting whatever cursor() returns.
    Qt::CursorShape shape() const {
        return win->testAttribute(Qt::WA_SetCursor) ? win->cursor().shape() : Qt::ArrowCursor;
    }

    MainWindow* win = nullptr;
};

}  // namespace

// Every starting mode is crossed with both targets. A button leads to Custom and a surface leads
// to Default, except that Busy stays Busy in both cases.
TEST(PointerRuleFunction, BusyIsNeverOverridden) {
    using M = PointerMode;
    using T = HoverTarget;
    const struct {
        M from;
        T over;
        M to;
    } cases[] = {{M::Default, T::PushButton, M::Custom}, {M::Custom, T::PushButton, M::Custom},
                 {M::Busy, T::PushButton, M::Busy},      {M::Custom, T::Surface, M::Default},
                 {M::Default, T::Surface, M::Default},   {M::Busy, T::Surface, M::Busy}};
    // The enums are cast to int so that a failing case prints which pair it was.
    for (const auto& c : cases)
        EXPECT_EQ(pointerModeAfterHover(c.from, c.over), c.to)
            << static_cast<int>(c.from) << " over " << static_cast<int>(c.over);
}

// Covers 6 x 10 = 60 button/surface pairs. Each round ends in Default, so the next enter starts
// from the state the previous move left.
TEST_F(PointerRuleTest, ButtonsShowTheHandAndEverythingElseTheDefault) {
    for (const char* button : kButtons) {
        for (const char* surface : kSurfaces) {
            SCOPED_TRACE(std::string(button) + " then " + surface);
            enter(button);
            EXPECT_EQ(win->pointerMode(), PointerMode::Custom);
            EXPECT_EQ(shape(), Qt::BitmapCursor);
            move(surface);
            EXPECT_EQ(win->pointerMode(), PointerMode::Default);
            EXPECT_EQ(shape(), Qt::ArrowCursor);
        }
    }
}

// With Busy set first, six enters and ten moves must all leave the wait cursor in place.
TEST_F(PointerRuleTest, HoveringWhileBusyKeepsTheHourglass) {
    win->setPointerMode(PointerMode::Busy);
    for (const char* name : kButtons) enter(name);
    for (const char* name : kSurfaces) move(name);
    EXPECT_EQ(win->pointerMode(), PointerMode::Busy);
    EXPECT_EQ(shape(), Qt::WaitCursor);

    // After the run: a button shows the hand, a frame the default again.
    win->setPointerMode(PointerMode::Default);
    // The event kinds are swapped on purpose here: a move over a button and an enter over a frame.
    // Either kind of event decides by the widget it lands on.
    move("PushButton3");
    EXPECT_EQ(win->pointerMode(), PointerMode::Custom);
    enter("Frame2");
    EXPECT_EQ(win->pointerMode(), PointerMode::Default);
}

TEST_F(PointerRuleTest, OnlyTheWidgetUnderThePointerDecides) {
    // A move over a button that the button passes up to its frame and the window, and the
    // window hearing of an entry over a button, leave the hand in place.
    enter("PushButton7");
    QWidget* button = widget("PushButton7");
    QWidget* frame = widget("Frame3");
    // geometry() is in the coordinates of the button's parent, so its centre is a point over the
    // button as the parent sees it.
    const QPoint inFrame = button->geometry().center();
    QMouseEvent passedUp(QEvent::MouseMove, inFrame.toPointF(), inFrame.toPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &passedUp);
    // The same point mapped into window coordinates, so the window's own enter event also falls
    // over the button.
    const QPoint inWindow = button->mapTo(win, button->rect().center());
    const QPointF at = inWindow.toPointF();
    QEnterEvent enterWindow(at, at, at);
    QCoreApplication::sendEvent(win, &enterWindow);
    // Neither the frame nor the window is the widget under the pointer here, so the hand set by
    // the button's enter must survive both events.
    EXPECT_EQ(win->pointerMode(), PointerMode::Custom);
}

// ListView1 is in neither list. Entering it after a button must not reset the pointer to Default
// the way a surface would.
TEST_F(PointerRuleTest, TheListKeepsItsOwnPointerHandling) {
    enter("PushButton4");
    enter("ListView1");
    EXPECT_EQ(win->pointerMode(), PointerMode::Custom);
}
