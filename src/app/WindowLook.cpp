// SPDX-License-Identifier: MIT
#include "app/WindowLook.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace penumbrix {

namespace {

// The plain look's button face, and also the surface skinSurface falls back to when the desktop's
// face would hide black text.
constexpr QRgb kButtonFace = 0xF0F0F0;
// The least contrast ratio at which skinSurface keeps the desktop's button face.
constexpr double kLegible = 4.5;

// Relative luminance, from 0 for black to 1 for white. Each channel is linearised from sRGB, then
// the three are weighted with green counting most.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

QPalette plainLook() {
    QPalette p;
    // Active and inactive share a colour, so the window keeps its look when it loses focus.
    const auto set = [&p](QPalette::ColorRole role, QRgb normal, QRgb disabled) {
        p.setColor(QPalette::Active, role, QColor(normal));
        p.setColor(QPalette::Inactive, role, QColor(normal));
        p.setColor(QPalette::Disabled, role, QColor(disabled));
    };
    set(QPalette::Window, 0xFFFFFF, 0xFFFFFF);
    set(QPalette::WindowText, 0x000000, 0x6D6D6D);
    set(QPalette::Base, 0xFFFFFF, 0xF0F0F0);
    set(QPalette::AlternateBase, 0xF5F5F5, 0xF5F5F5);
    set(QPalette::Text, 0x000000, 0x6D6D6D);
    set(QPalette::PlaceholderText, 0x6D6D6D, 0x8C8C8C);
    set(QPalette::Button, kButtonFace, kButtonFace);
    set(QPalette::ButtonText, 0x000000, 0x6D6D6D);
    set(QPalette::BrightText, 0xFFFFFF, 0xFFFFFF);
    set(QPalette::Light, 0xFFFFFF, 0xFFFFFF);
    set(QPalette::Midlight, 0xE3E3E3, 0xF7F7F7);
    set(QPalette::Mid, 0xA0A0A0, 0xB8B8B8);
    set(QPalette::Dark, 0xA0A0A0, 0xA0A0A0);
    set(QPalette::Shadow, 0x696969, 0x696969);
    set(QPalette::Highlight, 0x0067C0, 0x919191);
    set(QPalette::HighlightedText, 0xFFFFFF, 0xFFFFFF);
    set(QPalette::Link, 0x0000FF, 0x6D6D6D);
    set(QPalette::LinkVisited, 0x800080, 0x6D6D6D);
    set(QPalette::ToolTipBase, 0xFFFFDC, 0xFFFFDC);
    set(QPalette::ToolTipText, 0x000000, 0x000000);
    return p;
}

void applyPlainLook(QWidget& root) {
    const QPalette look = plainLook();
    root.setPalette(look);
    for (QWidget* w : root.findChildren<QWidget*>()) w->setPalette(look);
}

QColor skinSurface(const QColor& systemButtonFace) {
    const QColor text = plainLook().color(QPalette::Active, QPalette::WindowText);
    // Black text has luminance 0, so the face needs a luminance of at least 0.175. 0xF0F0F0 (about
    // 0.87, ratio 18.4) passes; 0x404040 (about 0.05, ratio 2.0) falls back.
    return contrastRatio(systemButtonFace, text) >= kLegible ? systemButtonFace
                                                             : QColor(kButtonFace);
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // Adding 0.05 to each keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21,
    // and a colour against itself gives 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace penumbrix
