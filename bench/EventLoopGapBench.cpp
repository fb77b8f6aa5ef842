// SPDX-License-Identifier: MIT
// How long the window stops answering during a batch: starts the real main window on the real
// services (settings in memory, scripted message boxes), fills its list with photos, presses
// "Start Adding" and, until "Done.", records each turn of the GUI event loop through a 1 ms
// precise timer. Prints the longest gap between two turns, the 99th percentile and the run time
// of each run, and the window's resident memory when idle before the first run and after each.
//
// Usage: event_loop_gap_bench [--rows N] [--runs N] [--output DIR] [--no-gaps]
//                              (PHOTOS... | --files-from LIST)
// The photos are repeated until the list has N rows (500 by default). The platform is
// QT_QPA_PLATFORM's, offscreen when unset. The outputs go to DIR, else to a temporary folder.
// --no-gaps times the run alone: the 1 ms timer wakes the window's thread a thousand times a
// second, which takes processor time from the workers and so lengthens the run it measures.
#include "app/MainWindow.h"
#include "batch/BatchRunner.h"
#include "batch/EngineSetup.h"
#include "platform/QtShell.h"
#include "platform/SystemServices.h"
#include "support/FakeDialogs.h"
#include "support/MemorySettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: event_loop_gap_bench [--rows N] [--runs N] [--output DIR] [--no-gaps] "
                 "(PHOTOS... | --files-from LIST)\n");
    return 2;
}

double ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// The process's resident memory in MB, once the window has had a moment of idle events.
double idleResidentMb() {
    QTest::qWait(200);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    penumbrix::installEngineSetup();

    int rows = 500;
    int runs = 1;
    bool gaps = true;
    QString outDir;
    QStringList photos;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--rows") && hasValue) {
            rows = args[++i].toInt();
        } else if (a == QLatin1String("--runs") && hasValue) {
            runs = args[++i].toInt();
        } else if (a == QLatin1String("--no-gaps")) {
            gaps = false;
        } else if (a == QLatin1String("--output") && hasValue) {
            outDir = args[++i];
        } else if (a == QLatin1String("--files-from") && hasValue) {
            QFile list(args[++i]);
            if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
                std::fprintf(stderr, "%s: cannot read\n", qPrintable(list.fileName()));
                return 2;
            }
            while (!list.atEnd()) {
                const QString line = QString::fromLocal8Bit(list.readLine()).trimmed();
                if (!line.isEmpty()) photos << line;
            }
        } else if (a.startsWith(QLatin1Char('-'))) {
            return usage();
        } else {
            photos << a;
        }
    }
    if (photos.isEmpty() || rows < 1 || runs < 1) return usage();

    QTemporaryDir tempOut;
    if (outDir.isEmpty()) {
        if (!tempOut.isValid()) return 1;
        outDir = tempOut.path();
    }

    // The real services, except that the user's settings are left alone and the message boxes
    // answer at once.
    const penumbrix::SystemServices system(penumbrix::SystemServices::EventLoop::Qt);
    penumbrix::test::FakeDialogs dialogs;
    penumbrix::test::MemorySettingsStore settings;
    penumbrix::QtShell shell;
    penumbrix::Services services = system.services();
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.settings = &settings;

    penumbrix::MainWindow window(services);
    window.widthEdit().setText(QStringLiteral("14"));
    window.jpgOption().setChecked(true);
    window.outputFolderEdit().setText(outDir);
    QStringList list;
    while (list.size() < rows) list << photos.mid(0, rows - static_cast<int>(list.size()));
    window.addDroppedPaths(list);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }

    std::printf("rows %d (%lld photos), platform %s\n", rows, static_cast<long long>(photos.size()),
                qPrintable(QGuiApplication::platformName()));
    std::printf("idle resident memory before the first run: %.1f MB\n", idleResidentMb());
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer clock;
        std::vector<qint64> turns;
        turns.reserve(1 << 20);
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] { turns.push_back(clock.nsecsElapsed()); });

        bool finished = false;
        qint64 runNs = 0;
        QStringList reports;
        dialogs.onShow = [&](const penumbrix::test::FakeDialogs::Shown& shown) {
            const bool done = shown.text == QLatin1String(penumbrix::batchtext::kDone);
            if (!done) reports << shown.text;
            // A message without a title that is not "Done." is a check that stopped the batch.
            if (done || shown.title.isEmpty()) {
                finished = done;
                runNs = clock.nsecsElapsed();
                tick.stop();
                // quit() would close the window, which ends a busy program
                QCoreApplication::exit(0);
            }
        };

        QTimer::singleShot(0, [&] {
            clock.start();
            turns.push_back(0);
            if (gaps) tick.start();
            window.startButton().click();
        });
        QApplication::exec();
        if (!finished) {
            std::fprintf(stderr, "the batch ended without \"Done.\": %s\n",
                         qPrintable(reports.join(QLatin1String(" / "))));
            return 1;
        }
        turns.push_back(runNs);

        if (gaps) {
            std::vector<qint64> between;
            for (size_t i = 1; i < turns.size(); ++i) between.push_back(turns[i] - turns[i - 1]);
            std::sort(between.begin(), between.end());
            const qint64 p99 = between[std::min(between.size() - 1, between.size() * 99 / 100)];
            std::printf(
                "run %d: longest gap %.1f ms, 99th percentile %.1f ms, %zu turns, run %.2f s, "
                "idle resident memory after it %.1f MB\n",
                run, ms(between.back()), ms(p99), turns.size(), ms(runNs) / 1000.0,
                idleResidentMb());
        } else {
            std::printf(
                "run %d: gaps not measured, run %.2f s, idle resident memory after it "
                "%.1f MB\n",
                run, ms(runNs) / 1000.0, idleResidentMb());
        }
        for (const QString& r : reports) std::printf("report: %s\n", qPrintable(r));
    }
    return 0;
}
