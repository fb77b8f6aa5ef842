// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopSignals.h"
#include "platform/RandomSource.h"
#include "platform/Shell.h"
#include "support/FileHelpers.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

namespace penumbrix::test {

// Records every address handed to the desktop; answers `answer`.
struct RecordingShell : Shell {
    bool openUrl(const QUrl& url) override {
        opened << url;
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// Draws the same number every time.
struct FixedRandom : RandomSource {
    FixedRandom() = default;
    explicit FixedRandom(double r) : value(r) {}
    double nextUnit() override { return value; }
    double value = 0.5;
};

// Records what the desktop is told, in order: "progress 0.5", "hidden", "ended 2 1".
struct RecordingDesktopSignals : DesktopSignals {
    void runProgress(double fraction) override {
        calls << QStringLiteral("progress %1").arg(fraction);
    }
    void runProgressHidden() override { calls << QStringLiteral("hidden"); }
    void runEnded(int written, int reported) override {
        calls << QStringLiteral("ended %1 %2").arg(written).arg(reported);
    }
    QStringList calls;
};

}  // namespace penumbrix::test
