// SPDX-License-Identifier: MIT
#pragma once

#include "platform/RandomSource.h"
#include "platform/Shell.h"
#include "support/FileHelpers.h"

#include <QList>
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

}  // namespace penumbrix::test
