// SPDX-License-Identifier: MIT
#include "app/PointerRule.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QEnterEvent>
#include <QMouseEvent>

namespace penumbrix {

PointerMode pointerModeAfterHover(PointerMode current, HoverTarget target) {
    if (current == PointerMode::Busy) return current;
    return target == HoverTarget::PushButton ? PointerMode::Custom : PointerMode::Default;
}

PointerRule::PointerRule(MainWindow& window) : QObject(&window), m_window(window) {
    for (QWidget* button : std::initializer_list<QWidget*>{
             &window.addFolderButton(), &window.startButton(), &window.clearListButton(),
             &window.addFilesButton(), &window.samplesButton(), &window.browseOutputButton()})
        watch(button, HoverTarget::PushButton);
    for (QWidget* surface : std::initializer_list<QWidget*>{
             &window, &window.saveOptionsFrame(), &window.widthFrame(), &window.outputFolderFrame(),
             &window.bmpOption(), &window.jpgOption(), &window.pngOption(), &window.webpOption(),
             &window.widthEdit(), &window.outputFolderEdit()})
        watch(surface, HoverTarget::Surface);
}

void PointerRule::watch(QWidget* w, HoverTarget target) {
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
