// SPDX-License-Identifier: MIT
#include "app/PointerRule.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace penumbrix {

PointerMode pointerModeAfterHover(PointerMode current, HoverTarget target) {
    if (current == PointerMode::Busy) return current;
    return target == HoverTarget::PushButton ? PointerMode::Custom : PointerMode::Default;
}

PointerRule::PointerRule(MainWindow& window) : QObject(&window), m_window(window) {
    for (const char* name :
         {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5", "PushButton7"})
        watch(name, HoverTarget::PushButton);
    for (const char* name :
         {"Form1", "Frame1", "Frame2", "Frame3", "Option1", "Option2", "Text1", "Text2"})
        watch(name, HoverTarget::Surface);
}

void PointerRule::watch(const char* name, HoverTarget target) {
    const QString objectName = QString::fromLatin1(name);
    QWidget* w =
        m_window.objectName() == objectName ? &m_window : m_window.findChild<QWidget*>(objectName);
    if (!w) return;
    // Moves over a widget's own surface arrive only with tracking on; entering from a child
    // back onto its parent sends the parent no Enter.
    w->setMouseTracking(true);
    w->installEventFilter(this);
    (target == HoverTarget::PushButton ? m_buttons : m_surfaces).insert(w);
}

bool PointerRule::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Enter && event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    // A move that a child left unhandled travels on to its parent, and a parent may hear of the
    // pointer's entry after the child under it: only the widget under the pointer decides.
    const auto* pointer = static_cast<QSinglePointEvent*>(event);
    if (static_cast<QWidget*>(watched)->childAt(pointer->position().toPoint()))
        return QObject::eventFilter(watched, event);
    const HoverTarget target =
        m_buttons.contains(watched) ? HoverTarget::PushButton : HoverTarget::Surface;
    const PointerMode next = pointerModeAfterHover(m_window.pointerMode(), target);
    if (next != m_window.pointerMode()) m_window.setPointerMode(next);
    return QObject::eventFilter(watched, event);
}

}  // namespace penumbrix
