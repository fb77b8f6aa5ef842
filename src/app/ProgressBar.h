// SPDX-License-Identifier: MIT
#pragma once

#include <QProgressBar>

namespace penumbrix {

// A progress bar whose text is shown exactly as set: QProgressBar's own format
// substitutes %p, %v and %m, which would garble a file name such as "100%pure.jpg".
class ProgressBar : public QProgressBar {
    Q_OBJECT
  public:
    explicit ProgressBar(QWidget* parent = nullptr);
    QString text() const override { return m_text; }
    void setText(const QString& text);

  private:
    QString m_text;
};

}  // namespace penumbrix
