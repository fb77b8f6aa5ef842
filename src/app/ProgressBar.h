// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace penumbrix {

// A progress bar whose text is shown exactly as set: QProgressBar's own format
// substitutes %p, %v and %m, which would garble a file name such as "100%pure.jpg".
// It paints at most once a display frame: a run of thousands of small files changes it far
// more often than a screen can show, and each paint costs more than a small file. value()
// and text() always answer what was set last; the screen catches up within a frame.
class ProgressBar : public QProgressBar {
    Q_OBJECT
  public:
    explicit ProgressBar(QWidget* parent = nullptr);
    QString text() const override { return m_text; }
    void setText(const QString& text);

    // The shortest time between two paints that a change causes.
    static constexpr int kFrameMs = 16;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void changed();
    void frameDue();

    QString m_text;
    QElapsedTimer m_sincePaint;
    QTimer m_frame;
};

}  // namespace penumbrix
