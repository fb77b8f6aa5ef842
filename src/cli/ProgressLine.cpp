// SPDX-License-Identifier: MIT
#include "cli/ProgressLine.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace penumbrix {

namespace {

constexpr int kShortestBar = 10;  // inner width; a narrower bar says too little to be worth it

QString clockText(double seconds) {
    const qint64 s = std::llround(std::max(seconds, 0.0));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString bar(int done, int total, int inner) {
    const int filled = total > 0 ? static_cast<int>(qint64(inner) * done / total) : 0;
    QString text(inner, QLatin1Char(' '));
    for (int i = 0; i < filled; ++i) text[i] = QLatin1Char('=');
    if (filled < inner && done > 0) text[filled] = QLatin1Char('>');
    return QLatin1Char('[') + text + QLatin1Char(']');
}

}  // namespace

QString durationText(double seconds) {
    // Shown to a tenth below a minute; 59.96 s would round up to "60.0 s".
    if (seconds < 59.95)
        return QLocale::c().toString(std::max(seconds, 0.0), 'f', 1) + QStringLiteral(" s");
    return clockText(seconds);
}

QString progressFrame(const ProgressState& state, int columns) {
    const int digits = static_cast<int>(QString::number(state.total).size());
    const QString count = QStringLiteral("%1/%2").arg(state.done, digits).arg(state.total);
    const double rate = state.seconds > 0 ? state.megapixels / state.seconds : 0;
    const QString speed = QLocale::c().toString(rate, 'f', 1) + QStringLiteral(" MP/s");
    QString left = QStringLiteral("--:--");
    if (state.done > 0) left = clockText(state.seconds / state.done * (state.total - state.done));
    const QString tail = QLatin1Char(' ') + speed + QStringLiteral("  ") +
                         QCoreApplication::translate("Cli", "%1 left").arg(left);

    const int room = std::max(columns - 1, 0);
    // The bar takes what the other parts leave: count, two spaces and brackets, tail.
    const int inner = room - static_cast<int>(count.size() + tail.size()) - 3;
    QString frame = inner >= kShortestBar
                        ? count + QLatin1Char(' ') + bar(state.done, state.total, inner) + tail
                        : count + tail;
    frame.truncate(room);
    return frame;
}

}  // namespace penumbrix
