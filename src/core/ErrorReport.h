// SPDX-License-Identifier: MIT
#pragma once

#include "core/AppError.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

namespace penumbrix {

// Where failure reports go: a modal box in the window, stderr on the command line.
class ReportSink {
  public:
    virtual ~ReportSink() = default;
    // Shows one report (text as built by formatReport) and returns when the user has seen it.
    virtual void showReport(const QString& text) = 0;
    // One failure of a guarded step. By default shown through showReport as formatReport builds
    // it; a sink that shows failures in a form of its own overrides this.
    virtual void reportFailure(const AppError& error, const QString& location, int label);
};

inline constexpr char kSupportEmail[] = "support@penumbrix.example";
inline constexpr char kReportTitle[] = QT_TRANSLATE_NOOP("ErrorReport", "Application Error");

// Location texts of the guarded procedures.
namespace loc {
inline constexpr char kFormLoad[] = "in Umbrafy2021/08/31.Form1.Form_Load ";
inline constexpr char kAddAll[] = "in Umbrafy2021/08/31.Form1.PushButton1_Click ";
inline constexpr char kStartAdding[] = "in Umbrafy2021/08/31.Form1.PushButton2_Click ";
inline constexpr char kClearList[] = "in Umbrafy2021/08/31.Form1.PushButton3_Click ";
inline constexpr char kAddFiles[] = "in Umbrafy2021/08/31.Form1.PushButton4_Click ";
inline constexpr char kLoadSamples[] = "in Umbrafy2021/08/31.Form1.PushButton5_Click ";
inline constexpr char kOutputFolder[] = "in Umbrafy2021/08/31.Form2.PushButton7_Click ";
inline constexpr char kFolderScan[] = "in Brindlecap2021/08/31.AddFolder.GetSubDirectories2016 ";
}  // namespace loc

// `text` with the CR LF and lone CR line breaks of messages turned into line feeds, as a
// terminal or a Qt label shows them.
QString withLineFeeds(const QString& text);

// The report text: description, CR LF, location, "at line ", label, CR CR, the e-mail sentence.
QString formatReport(const QString& description, const QString& location, int label);

// The failure being handled, as the catalogue names it: an AppError as it is, running out of
// memory as 7, anything else as 5. Only inside a catch block.
AppError failureInFlight();

// Report-and-continue: each step runs under its line label; a failure is reported
// and the procedure goes on with the next step.
class GuardedProcedure {
  public:
    GuardedProcedure(QString location, ReportSink& sink)
        : m_location(std::move(location)), m_sink(sink) {}

    // Runs `body`; a failure is reported with `label` and swallowed.
    template <class F>
    void step(int label, F&& body) {
        try {
            std::forward<F>(body)();
        } catch (...) {
            reportCurrent(label);
        }
    }

    // Evaluates a condition; when evaluating it fails, the report is shown and the
    // guarded branch runs, so the answer is true.
    template <class F>
    bool test(int label, F&& condition) {
        try {
            return std::forward<F>(condition)();
        } catch (...) {
            reportCurrent(label);
            return true;
        }
    }

    void report(const AppError& error, int label);
    int reportCount() const { return m_reports; }
    const QString& location() const { return m_location; }

  private:
    void reportCurrent(int label);

    QString m_location;
    ReportSink& m_sink;
    int m_reports = 0;
};

}  // namespace penumbrix
