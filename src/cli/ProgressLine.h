// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// Where a run stands, as the progress line shows it.
struct ProgressState {
    int done = 0;  // files finished
    int total = 0;
    double megapixels = 0;  // of the input pictures loaded so far
    double seconds = 0;     // since the run began
};

// One frame of the progress line, e.g. "  3/10 [=====>        ] 12.5 MP/s  0:04 left": the
// count, a bar (left out when the width is too small for it), the input megapixels per second
// and the time left, estimated from the time per file so far ("--:--" before the first file).
// At most `columns` - 1 characters, so a terminal never wraps it.
QString progressFrame(const ProgressState& state, int columns);

// A duration for people: "0.4 s" and "59.9 s" below a minute, then "1:05" and "1:02:03".
QString durationText(double seconds);

}  // namespace penumbrix
