// SPDX-License-Identifier: MIT
#pragma once

#include <QSet>

namespace penumbrix {

class DesktopSignals;

// What the desktop hears of the window's runs. While a run is busy its progress goes to the
// task-bar entry, each time its whole percent changes (so a long run sends at most a hundred
// updates), and is taken off when the run closes. A run that ends while the window is not the
// active one is announced with its counts: the files written, and the files reported (rows
// with at least one report, plus reports that concern no row), as the command line counts them.
class RunAnnouncer {
  public:
    explicit RunAnnouncer(DesktopSignals& desktop) : m_desktop(desktop) {}

    // A run begins (counts start from zero) or closes (the progress is taken off).
    void setBusy(bool busy);
    // The run's progress, 0 to 100; ignored while no run is busy.
    void progress(double percent);
    void report(int row);
    void fileCompleted(bool written);
    // The run ended; announced only when the window was not the active window.
    void ended(bool windowActive);

    int written() const { return m_written; }
    int reported() const { return static_cast<int>(m_reportedRows.size()) + m_otherReports; }

  private:
    DesktopSignals& m_desktop;
    bool m_busy = false;
    int m_shownPercent = -1;  // the whole percent last sent; -1 before the first
    int m_written = 0;
    QSet<int> m_reportedRows;
    int m_otherReports = 0;
};

}  // namespace penumbrix
