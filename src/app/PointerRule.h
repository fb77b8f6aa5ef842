// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainWindow.h"

#include <QObject>
#include <QSet>

namespace penumbrix {

// What the pointer is over: one of the six push buttons, or the window surface, a frame,
// an option button or a text box.
enum class HoverTarget { PushButton, Surface };

// The window's pointer mode after the pointer moves over `target`: the hand over push
// buttons, the default elsewhere; a busy window stays busy.
PointerMode pointerModeAfterHover(PointerMode current, HoverTarget target);

// Applies the hover rule to the window: watches pointer entries and moves over the push
// buttons, the window surface, the frames, the option buttons and the text boxes. The file list
// keeps its own pointer handling. Owned by the window.
class PointerRule : public QObject {
    Q_OBJECT
  public:
    explicit PointerRule(MainWindow& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QWidget* widget, HoverTarget target);

    MainWindow& m_window;
    QSet<QObject*> m_buttons;
    QSet<QObject*> m_surfaces;
};

}  // namespace penumbrix
