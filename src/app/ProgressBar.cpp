// SPDX-License-Identifier: MIT
#include "app/ProgressBar.h"

namespace penumbrix {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBar::setText(const QString& text) {
    m_text = text;
    update();
}

}  // namespace penumbrix
