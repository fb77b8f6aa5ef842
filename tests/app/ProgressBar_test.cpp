// SPDX-License-Identifier: MIT
#include "app/ProgressBar.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace penumbrix;

namespace {

// Counts the paints of the widget it watches and what the bar showed at the last one.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(ProgressBar& bar) : m_bar(bar) { bar.installEventFilter(this); }
    int paints = 0;
    int lastValue = -1;
    QString lastText;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastValue = m_bar.value();
            lastText = m_bar.text();
        }
        return false;
    }

  private:
    ProgressBar& m_bar;
};

TEST(ProgressBar, PaintsAtMostOnceAFrameAndEndsShowingTheLastChange) {
    ProgressBar bar;
    bar.resize(400, 30);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    PaintCounter counter(bar);
    // A run of tiny files: a change far more often than a frame, the event loop turning
    // after each as the run's waits make it.
    QElapsedTimer clock;
    clock.start();
    int changes = 0;
    while (clock.elapsed() < 300) {
        bar.setValue(changes % 101);
        bar.setText(QStringLiteral("Processing: %1.jpg").arg(changes));
        QCoreApplication::processEvents();
        ++changes;
    }
    const qint64 elapsed = clock.elapsed();
    QTest::qWait(3 * ProgressBar::kFrameMs);
    ASSERT_GT(changes, 200);
    EXPECT_LE(counter.paints, elapsed / ProgressBar::kFrameMs + 3) << changes << " changes";
    EXPECT_GT(counter.paints, 1);
    // What was set last is what was painted last, and both are answered at once.
    EXPECT_EQ(counter.lastValue, (changes - 1) % 101);
    EXPECT_EQ(counter.lastText, QStringLiteral("Processing: %1.jpg").arg(changes - 1));
    EXPECT_EQ(bar.text(), counter.lastText);
    EXPECT_TRUE(bar.updatesEnabled());
}

}  // namespace
