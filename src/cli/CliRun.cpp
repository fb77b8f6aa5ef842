// SPDX-License-Identifier: MIT
#include "cli/CliRun.h"

#include "cli/CliConsole.h"
#include "cli/ProgressLine.h"
#include "platform/EventPump.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include <QCoreApplication>

namespace penumbrix {

namespace {

// Redrawing for every file of a run of small pictures would cost more than the pictures.
constexpr qint64 kRedrawMs = 100;

// The run an interrupt stops, how many interrupts came, and the process they count for.
std::atomic<BatchRunner*> g_interruptible{nullptr};
std::atomic<int> g_interrupts{0};
std::atomic<pid_t> g_interruptedProcess{0};

extern "C" void onInterrupt(int) {
    // Qt starts a metafile helper as a child sharing this memory until it runs the helper; an
    // interrupt to the process group that reaches it there must not count a second time.
    if (::getpid() != g_interruptedProcess.load()) return;
    g_interrupts.fetch_add(1);
    if (BatchRunner* runner = g_interruptible.load()) runner->requestStop();
}

// While it lives, SIGINT, SIGTERM and SIGHUP stop `runner` instead of ending the program.
class InterruptStops {
  public:
    explicit InterruptStops(BatchRunner& runner) {
        g_interrupts.store(0);
        g_interruptedProcess.store(::getpid());
        g_interruptible.store(&runner);
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
        // A closed terminal or ssh connection stops the run as an interrupt does.
        sigaction(SIGHUP, &action, &m_oldHup);
    }
    ~InterruptStops() {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        sigaction(SIGHUP, &m_oldHup, nullptr);
        g_interruptible.store(nullptr);
    }
    InterruptStops(const InterruptStops&) = delete;
    InterruptStops& operator=(const InterruptStops&) = delete;

  private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
    struct sigaction m_oldHup {};
};

// A pump with no window whose waits end the program on a second interrupt: the run is then
// waiting for its workers, and the outputs they have not put in place are removed first.
class InterruptiblePump : public NullEventPump {
  public:
    void waitForEvents() override {
        NullEventPump::waitForEvents();
        if (g_interrupts.load() >= 2) {
            BatchRunner::abandon();
            std::fflush(nullptr);
            std::_Exit(130);
        }
    }
};

}  // namespace

CliRun::CliRun(QString width, QString folder, const OutputFormat& format, QStringList rows,
               QStringList outputs, int listed, CliConsole& console, std::FILE* out,
               Chatter chatter, int columns)
    : m_width(std::move(width)),
      m_folder(std::move(folder)),
      m_format(format),
      m_rows(std::move(rows)),
      m_outputs(std::move(outputs)),
      m_listed(listed),
      m_console(console),
      m_out(out),
      m_chatter(chatter),
      m_columns(columns) {}

bool CliRun::run() {
    m_clock.start();
    InterruptiblePump pump;
    BatchRunner runner(*this, *this, pump, BatchRunOptions{m_jobs, {}, m_listed});
    {
        const InterruptStops stops(runner);
        runner.run();
    }
    m_interrupted = g_interrupts.load() > 0;
    return !m_checkFailed;
}

void CliRun::checkFailed(const QString& message) {
    m_checkFailed = true;
    m_console.line(message);
}

void CliRun::setBusy(bool busy) {
    // A share with no rows of its own (an empty shard, every output there) only closes.
    if (busy && !m_rows.isEmpty()) drawProgress(true);
}

void CliRun::done() {
    m_console.clearProgress();
    const QByteArray text =
        QCoreApplication::translate("BatchRunner", batchtext::kDone).toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), m_out);
    std::fflush(m_out);
}

void CliRun::report(const BatchReport& report) {
    ++m_reports;
    if (report.row > 0)
        m_reportedRows.insert(report.row);
    else
        ++m_otherReports;
    // A failed write concerns the output file, anything else the row's own.
    m_console.line(fileReportLine(report.outputPath.isEmpty() ? report.path : report.outputPath,
                                  report.error));
}

void CliRun::fileCompleted(const FileCompletion& file) {
    ++m_done;
    if (file.written) ++m_written;
    m_megapixels += double(file.pictureSize.width()) * file.pictureSize.height() / 1e6;
    if (m_chatter == Chatter::Verbose) {
        const QString count = QStringLiteral("%1/%2 ").arg(m_done).arg(m_rows.size());
        m_console.line(QLatin1String(kCliPrefix) + count + terminalText(file.path) +
                       (file.written ? QStringLiteral(" -> ") + terminalText(file.outputPath)
                                     : QStringLiteral(": ") +
                                           QCoreApplication::translate("Cli", "not written")));
    }
    drawProgress(m_done == m_rows.size());
}

void CliRun::drawProgress(bool force) {
    if (m_chatter == Chatter::Quiet || !m_console.isTerminal()) return;
    const qint64 now = m_clock.elapsed();
    if (!force && m_lastDraw >= 0 && now - m_lastDraw < kRedrawMs) return;
    m_lastDraw = now;
    const ProgressState state{m_done, static_cast<int>(m_rows.size()), m_megapixels,
                              static_cast<double>(m_clock.nsecsElapsed()) / 1e9};
    m_console.showProgress(progressFrame(state, m_columns));
}

}  // namespace penumbrix
