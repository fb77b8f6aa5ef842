// SPDX-License-Identifier: MIT
#include "app/ProgressBar.h"

namespace penumbrix {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    m_frame.setSingleShot(true);
    connect(&m_frame, &QTimer::timeout, this, &ProgressBar::frameDue);
    // Runs before QProgressBar repaints for the new value, which it does at once.
    connect(this, &QProgressBar::valueChanged, this, &ProgressBar::changed);
}

void ProgressBar::setText(const QString& text) {
    m_text = text;
    changed();
    update();
}

void ProgressBar::changed() {
    if (m_frame.isActive()) return;
    if (m_sincePaint.isValid() && m_sincePaint.elapsed() < kFrameMs) {
        // Within a frame of the last paint: what changes now is painted when the frame ends.
        setUpdatesEnabled(false);
        m_frame.start(static_cast<int>(kFrameMs - m_sincePaint.elapsed()));
    }
}

void ProgressBar::frameDue() {
    setUpdatesEnabled(true);  // and paints what changed meanwhile
}

void ProgressBar::paintEvent(QPaintEvent* event) {
    m_sincePaint.start();
    QProgressBar::paintEvent(event);
}

}  // namespace penumbrix
