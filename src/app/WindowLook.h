// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace penumbrix {

// The window's plain look, whatever the desktop's colours: white surfaces and fields, black
// text, light grey buttons, a grey for disabled text, a blue selection. Every role of every
// colour group is set, so nothing of a dark desktop palette shows through.
QPalette plainLook();

// Gives `root` and every widget inside it the plain look, each widget explicitly: a style sheet
// on the window stops palettes from passing down to the widgets it styles.
void applyPlainLook(QWidget& root);

// The surface colour a skin gives the window: the desktop's button face `systemButtonFace` when
// the look's black text stays legible on it, the look's own button face otherwise (a dark
// desktop's button face would hide the captions).
QColor skinSurface(const QColor& systemButtonFace);

// The contrast ratio of two colours as the web's accessibility guidelines define it: 1 (none)
// to 21 (black on white); body text wants 4.5 or more.
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace penumbrix
