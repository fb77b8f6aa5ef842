// SPDX-License-Identifier: MIT
#include "app/RunAnnouncer.h"

#include "platform/DesktopSignals.h"

#include <algorithm>
#include <cmath>

namespace penumbrix {

// Starting a run resets every count. -1 matches no whole percent, so the new run's first progress,
// even 0, is always sent.
void RunAnnouncer::setBusy(bool busy) {
    if (busy) {
        m_written = 0;
        m_reportedRows.clear();
        m_otherReports = 0;
        m_shownPercent = -1;
    } else if (m_busy) {
        m_desktop.runProgressHidden();
    }
    m_busy = busy;
}

void RunAnnouncer::progress(double percent) {
    // The closing reset to 0 comes after the run stopped being busy and is not shown.
    if (!m_busy) return;
    // The percent is clamped, then rounded down: 99.9 is sent as 99, and 100 only once the percent
    // reaches 100.
    const int whole = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
    if (whole == m_shownPercent) return;
    m_shownPercent = whole;
    m_desktop.runProgress(whole / 100.0);
}

void RunAnnouncer::report(int row) {
    // A row counts once however often it is reported. Each report for a row of 0 or less counts on
    // its own.
    if (row > 0)
        m_reportedRows.insert(row);
    else
        ++m_otherReports;
}

void RunAnnouncer::fileCompleted(bool written) {
    if (written) ++m_written;
}

void RunAnnouncer::ended(bool windowActive) {
    if (!windowActive) m_desktop.runEnded(written(), reported());
}

}  // namespace penumbrix
