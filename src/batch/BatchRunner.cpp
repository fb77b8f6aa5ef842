// SPDX-License-Identifier: MIT
#include "batch/BatchRunner.h"

#include "batch/BatchLabels.h"
#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "encode/ReplacingFile.h"
#include "platform/EventPump.h"
#include "render/KeptMemory.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace penumbrix {

QString batchtext::outOfRange() {
    return QCoreApplication::translate("BatchRunner", "Number should be between %1 and %2")
        .arg(setting::ShadowWidth.lowest)
        .arg(setting::ShadowWidth.highest);
}

QString reportText(const BatchReport& report) {
    return formatReport(report.error.description(), QString::fromLatin1(loc::kStartAdding),
                        report.label);
}

std::optional<QString> failedCheck(const BatchInputs& inputs, int listedRows) {
    const std::optional<double> width = parseWidthText(inputs.widthText());
    if (!width) return QCoreApplication::translate("BatchRunner", batchtext::kNotANumber);
    if (!widthInRange(*width)) return batchtext::outOfRange();
    if (!isExistingFolder(inputs.outputFolderText()))
        return QCoreApplication::translate("BatchRunner", batchtext::kNoFolder);
    if ((listedRows < 0 ? inputs.rowCount() : listedRows) < 1)
        return QCoreApplication::translate("BatchRunner", batchtext::kNoFiles);
    return std::nullopt;
}

class BatchRunner::Steps {
  public:
    Steps(BatchObserver& observer, int row) : m_observer(observer), m_row(row) {}

    // The row's text once it is read, for the reports that follow.
    void setPath(const QString& path) { m_path = path; }

    // Runs `body`; a failure is reported with `label` and passed over.
    template <class F>
    void step(int label, F&& body) {
        try {
            std::forward<F>(body)();
        } catch (...) {
            report(failureInFlight(), label);
        }
    }

    void report(const AppError& error, int label, const QString& outputPath = {}) {
        // The observer's own failure here has nowhere left to go; the run must go on.
        try {
            m_observer.report(BatchReport{m_row, m_path, error, label, outputPath});
        } catch (...) {
        }
    }

  private:
    BatchObserver& m_observer;
    int m_row;
    QString m_path;
};

namespace {

// Files a run may keep open beside what the process already has: the soft limit on open
// files less those open now and a margin for the libraries' own; -1 when there is no limit.
long spareFileDescriptors() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    long open = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds))
            if (entry->d_name[0] != '.') ++open;
        ::closedir(fds);
    }
    constexpr long kMargin = 32;
    return std::max(0L, static_cast<long>(limit.rlim_cur) - open - kMargin);
}

}  // namespace

BatchRunner::Budget BatchRunner::budget() const {
    // How far dispatch may run ahead of completion: finished rows hold an open file each.
    Budget b{m_options.jobs, std::max(64, 8 * m_options.jobs)};
    const long spare = spareFileDescriptors();
    if (spare < 0) return b;
    // A worker holds its input and, drawing a metafile, the helper's pipes; a row in flight
    // its output. The limit bounds both rather than failing rows when descriptors run out.
    constexpr long kPerWorker = 8;
    b.jobs = static_cast<int>(std::clamp(spare / kPerWorker, 1L, long(b.jobs)));
    b.ahead =
        static_cast<int>(std::clamp(spare - kPerWorker * b.jobs, long(b.jobs), long(b.ahead)));
    return b;
}

int defaultJobs() { return std::clamp(QThread::idealThreadCount(), 1, 256); }

// A row back from the workers.
struct BatchRunner::Finished {
    PreparedFile prepared;
    bool synced = false;  // its output's bytes are on the disk
};

// The worker threads of one run, each with its own workspace, and the threads that wait for
// the disk, so that no worker does. Results wait, keyed by row, until the run takes them.
class BatchRunner::Pool {
  public:
    Pool(int jobs, const std::function<PreparedFile(const FileJob&, Workspace&)>& step,
         EventPump& pump)
        : m_jobs(jobs), m_step(step), m_pump(pump) {
        // Syncs wait on the disk, not the processor; half a group's at once let the file
        // system and the disk merge their writes and cache flushes.
        const int syncers = std::max(static_cast<int>(kGroupFiles) / 2, jobs);
        m_threads.reserve(static_cast<std::size_t>(jobs + syncers));
        for (int i = 0; i < jobs; ++i) m_threads.emplace_back([this] { work(); });
        for (int i = 0; i < syncers; ++i) m_threads.emplace_back([this] { runAside(); });
    }

    ~Pool() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_workCv.notify_all();
        m_asideCv.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Whether a row may be dispatched now: to a free worker, or, while files take less than a
    // display frame, to as many waiting as the workers get through in a frame. A worker then
    // goes from file to file without waiting for the calling thread, and no progress shown is
    // more than a frame ahead of the work.
    bool wantsRow() {
        const std::lock_guard lock(m_mutex);
        return wantsRowLocked();
    }

    // Before the calling thread waits: true when row `awaited` (0 for none) is back, or a row
    // is wanted and `canDispatch`; otherwise the workers wake it for just those two.
    // When no row can be dispatched, the outputs gathering for a group are synced at once.
    bool readyOrAwait(int awaited, bool canDispatch) {
        bool release = false;
        {
            const std::lock_guard lock(m_mutex);
            m_moreRowsComing = canDispatch;
            release = groupDueLocked();
            if (awaited > 0 && m_finished.count(awaited) > 0) return true;
            if (canDispatch && wantsRowLocked()) return true;
            m_awaited = awaited;
            m_awaitsWorker = canDispatch;
        }
        if (release) m_asideCv.notify_one();
        return false;
    }

    void submit(int row, FileJob job) {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.emplace_back(row, std::move(job));
            ++m_processing;
        }
        m_workCv.notify_one();
    }

    std::optional<Finished> take(int row) {
        const std::lock_guard lock(m_mutex);
        const auto it = m_finished.find(row);
        if (it == m_finished.end()) return std::nullopt;
        Finished f = std::move(it->second);
        m_finished.erase(it);
        return f;
    }

    // Runs `task` on a thread that may wait on the disk.
    void aside(std::function<void()> task) {
        {
            const std::lock_guard lock(m_mutex);
            m_asideTasks.push_back(std::move(task));
        }
        m_asideCv.notify_one();
    }

  private:
    bool wantsRowLocked() const { return m_processing < m_jobs + waitingRows(); }

    // Rows that may wait for a worker: none while files take a frame or more.
    int waitingRows() const {
        const qint64 last = m_lastFileNs.load();
        if (last >= QtEventPump::kFrameNs) return 0;
        const qint64 perFrame = QtEventPump::kFrameNs / std::max<qint64>(last, 1);
        return m_jobs * static_cast<int>(std::clamp<qint64>(perFrame, 1, kMostWaitingPerWorker));
    }

    void work() {
        Workspace workspace;
        for (;;) {
            std::pair<int, FileJob> next;
            {
                std::unique_lock lock(m_mutex);
                m_workCv.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty()) return;
                next = std::move(m_queue.front());
                m_queue.pop_front();
            }
            auto prepared = std::make_shared<PreparedFile>();
            QElapsedTimer took;
            took.start();
            try {
                *prepared = m_step(next.second, workspace);
            } catch (...) {
                prepared->outcome = {false, FileStage::Load, failureInFlight(), {}};
            }
            m_lastFileNs.store(took.nsecsElapsed());
            const int row = next.first;
            if (prepared->output) {
                Wakes wakes;
                {
                    const std::lock_guard lock(m_mutex);
                    if (m_unsynced.empty()) m_unsyncedSince = Clock::now();
                    m_unsynced.emplace_back(row, std::move(prepared));
                    wakes = workerFreedLocked();
                    // The first file of a group sets a syncing thread's clock.
                    wakes.syncer = wakes.syncer || m_unsynced.size() == 1;
                }
                wake(wakes);
            } else {
                finish(row, Finished{std::move(*prepared), false}, true);
            }
        }
    }

    // Outputs are synced a group at a time, released to the syncing threads together: a sync
    // spread over each file's own moment holds up the creation of the next files (the file
    // system writes the new files' shared inode table as it syncs), and each costs a wake-up.
    // A group is due once it is large, once the run dispatches no more rows to join it, once
    // files come too slowly to gather, or a display frame after its first file, so that no
    // row's completion waits much longer than its sync.
    bool groupDueLocked() const {
        if (m_unsynced.empty()) return false;
        return m_stopping || m_unsynced.size() >= kGroupFiles || !m_moreRowsComing ||
               m_lastFileNs.load() >= QtEventPump::kFrameNs ||
               Clock::now() - m_unsyncedSince >= std::chrono::nanoseconds(QtEventPump::kFrameNs);
    }

    void runAside() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_asideTasks.empty()) {
                std::function<void()> task = std::move(m_asideTasks.front());
                m_asideTasks.pop_front();
                lock.unlock();
                task();
                lock.lock();
            } else if (!m_syncing.empty()) {
                auto [row, prepared] = std::move(m_syncing.front());
                m_syncing.pop_front();
                lock.unlock();
                const bool synced = prepared->output->syncData();
                finish(row, Finished{std::move(*prepared), synced}, false);
                lock.lock();
            } else if (groupDueLocked()) {
                // The whole group's write-back is begun before any of its syncs wait for it.
                std::vector<Unsynced> group;
                group.swap(m_unsynced);
                lock.unlock();
                for (const Unsynced& file : group) file.second->output->startWriteBack();
                lock.lock();
                std::move(group.begin(), group.end(), std::back_inserter(m_syncing));
                m_asideCv.notify_all();
            } else if (m_stopping) {
                return;
            } else if (m_unsynced.empty()) {
                m_asideCv.wait(lock);
            } else {
                m_asideCv.wait_until(
                    lock, m_unsyncedSince + std::chrono::nanoseconds(QtEventPump::kFrameNs));
            }
        }
    }

    // Wakes the calling thread only for what it waits for: each wake costs a switch of
    // threads, which over hundreds of small files a second is a good part of the time.
    void finish(int row, Finished finished, bool workerFree) {
        Wakes wakes;
        {
            const std::lock_guard lock(m_mutex);
            m_finished.emplace(row, std::move(finished));
            if (workerFree) wakes = workerFreedLocked();
            if (row == m_awaited) {
                m_awaited = 0;
                wakes.run = true;
            }
        }
        wake(wakes);
    }

    // Whom a change wakes: a syncing thread (one, which releases a due group to the others)
    // and the run's thread.
    struct Wakes {
        bool syncer = false;
        bool run = false;
    };

    void wake(Wakes wakes) {
        if (wakes.syncer) m_asideCv.notify_one();
        if (wakes.run) m_pump.wake();
    }

    // A worker is back: its group may be due, and the run's thread, waiting to dispatch, is
    // woken once half the waiting rows are taken, so that it dispatches several at a time.
    Wakes workerFreedLocked() {
        --m_processing;
        Wakes wakes{groupDueLocked(), false};
        if (m_awaitsWorker && m_processing <= m_jobs + waitingRows() / 2) {
            m_awaitsWorker = false;
            wakes.run = true;
        }
        return wakes;
    }

    const int m_jobs;
    const std::function<PreparedFile(const FileJob&, Workspace&)>& m_step;
    EventPump& m_pump;
    std::mutex m_mutex;
    std::condition_variable m_workCv;
    std::condition_variable m_asideCv;
    std::deque<std::pair<int, FileJob>> m_queue;
    std::deque<std::function<void()>> m_asideTasks;
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kGroupFiles = 16;
    static constexpr qint64 kMostWaitingPerWorker = 8;
    using Unsynced = std::pair<int, std::shared_ptr<PreparedFile>>;
    std::vector<Unsynced> m_unsynced;  // the group gathering, not yet released
    Clock::time_point m_unsyncedSince;
    std::deque<Unsynced> m_syncing;  // released, for the syncing threads
    std::map<int, Finished> m_finished;
    int m_processing = 0;  // rows submitted and not yet back from their worker
    int m_awaited = 0;     // the row the calling thread waits for; 0 for none
    bool m_awaitsWorker = false;
    bool m_moreRowsComing = true;  // as the run's thread last said before it waited
    std::atomic<qint64> m_lastFileNs{std::numeric_limits<qint64>::max()};  // until one is done
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

BatchRunner::BatchRunner(const BatchInputs& inputs, BatchObserver& observer, EventPump& pump,
                         BatchRunOptions options)
    : m_inputs(inputs), m_observer(observer), m_pump(pump), m_options(std::move(options)) {
    m_options.jobs = std::clamp(m_options.jobs, 1, 256);
    if (!m_options.step) m_options.step = prepareFile;
}

BatchRunner::~BatchRunner() = default;

void BatchRunner::requestStop() {
    m_stop.store(true);
    m_pump.wake();
}

void BatchRunner::abandon() { ReplacingFile::abandonAll(); }

bool BatchRunner::checksPass() {
    // The checks answer with plain messages and end the command.
    const std::optional<QString> message = failedCheck(m_inputs, m_options.listedRows);
    if (message) m_observer.checkFailed(*message);
    return !message;
}

BatchRunner::Dispatched BatchRunner::dispatch(int row, int rowCount) {
    Dispatched file;
    file.row = row;
    Steps steps(m_observer, row);
    steps.step(label::PumpBeforeFile, [&] { m_pump.processPendingEvents(); });
    steps.step(label::ProgressValue, [&] { m_observer.setProgressValue(100.0 * row / rowCount); });
    steps.step(label::ReadRow, [&] { file.job.path = m_inputs.rowText(row); });
    steps.setPath(file.job.path);
    steps.step(label::ProgressText, [&] {
        m_observer.setProgressText(
            QCoreApplication::translate("BatchRunner", batchtext::kProcessing) +
            displayPath(fileNameFromPath(file.job.path)));
    });
    steps.step(label::PumpAfterProgress, [&] { m_pump.processPendingEvents(); });

    // Every choice is read now, so an edit made during the run counts from this file on. The
    // row is read again for the output's name, after the events above had their turn.
    BatchConfig config;
    steps.step(label::OutputName, [&] {
        config = snapshotConfig(m_inputs, row);
        file.job.format = config.format;
        const QString planned = m_inputs.plannedOutputPath(row);
        if (planned.isEmpty()) {
            file.job.outputPath =
                m_plan.claim(outputPathFor(config.rowPath, config.outputFolder, *config.format));
        } else {
            file.job.outputPath = planned;
            m_plan.take(planned);
        }
    });
    try {
        file.job.depth = depthFromWidthText(config.widthText);
    } catch (const AppError& e) {
        file.depthError = e;
    }
    return file;
}

void BatchRunner::complete(const Dispatched& file, Finished& finished) {
    FileOutcome& outcome = finished.prepared.outcome;
    if (ReplacingFile* output = finished.prepared.output.get()) {
        // Put in place here, in list order, as in a run of one file at a time.
        if (finished.synced && output->publish()) {
            const QString folder = folderOfPath(file.job.outputPath);
            if (!m_folders.contains(folder)) m_folders.append(folder);
        } else {
            outcome = {false, FileStage::Write, commitFailed(file.job), outcome.pictureSize};
        }
        finished.prepared.output.reset();
    }
    Steps steps(m_observer, file.row);
    steps.setPath(file.job.path);
    if (!outcome.ok && outcome.failedStage == FileStage::Load) {
        // Nothing is written for a row that could not be loaded.
        steps.report(*outcome.error, label::LoadFailed);
    } else {
        if (file.depthError) steps.report(*file.depthError, label::Depth);
        if (!outcome.ok)
            steps.report(*outcome.error, writeFailureLabel(*file.job.format), file.job.outputPath);
    }
    steps.step(label::PumpAfterFile, [&] {
        m_observer.fileCompleted(FileCompletion{file.row, file.job.path, file.job.outputPath,
                                                outcome.ok, outcome.pictureSize});
    });
    steps.step(label::PumpAfterFile, [&] { m_pump.processPendingEvents(); });
}

void BatchRunner::syncFolders(Pool& pool) {
    // The new names are on the disk before "Done." says the outputs are.
    if (m_folders.isEmpty()) return;
    std::atomic<bool> synced{false};
    pool.aside([&] {
        for (const QString& folder : std::as_const(m_folders)) {
            const int fd =
                ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) continue;
            ::fsync(fd);
            ::close(fd);
        }
        synced.store(true);
        m_pump.wake();
    });
    while (!synced.load()) m_pump.waitForEvents();
}

void BatchRunner::close() {
    Steps steps(m_observer, 0);
    steps.step(label::ResetPointer, [&] { m_observer.setBusy(false); });
    steps.step(label::ResetProgressValue, [&] { m_observer.setProgressValue(0); });
    steps.step(label::ResetProgressText, [&] {
        m_observer.setProgressText(
            QCoreApplication::translate("BatchRunner", batchtext::kIdleProgress));
    });
    steps.step(label::ShowDone, [&] { m_observer.done(); });
}

void BatchRunner::run() {
    if (!checksPass()) return;
    ReplacingFile::resumeAfterAbandon();  // an earlier run's abandonment ended with that run
    Steps(m_observer, 0).step(label::SetBusy, [&] { m_observer.setBusy(true); });
    keepFreedCodecMemory();  // an earlier run gave it back
    const int n = m_inputs.rowCount();
    const Budget budgeted = budget();
    const int ahead = budgeted.ahead;
    {
        Pool pool(budgeted.jobs, m_options.step, m_pump);
        std::map<int, Dispatched> inFlight;
        int next = 1;  // the next row to dispatch
        int done = 1;  // the next row to complete
        for (;;) {
            const bool canDispatch = !m_stop.load() && next <= n && next - done < ahead;
            if (canDispatch && pool.wantsRow()) {
                Dispatched file = dispatch(next, n);
                pool.submit(next, file.job);
                inFlight.emplace(next, std::move(file));
                ++next;
                continue;
            }
            if (done < next) {
                if (std::optional<Finished> finished = pool.take(done)) {
                    const auto it = inFlight.find(done);
                    complete(it->second, *finished);
                    inFlight.erase(it);
                    ++done;
                    continue;
                }
            } else if (m_stop.load() || next > n) {
                break;
            }
            if (pool.readyOrAwait(done < next ? done : 0, canDispatch)) continue;
            m_pump.waitForEvents();
        }
        syncFolders(pool);
        giveBackFreedMemory();  // what the workers free as they end, too
    }
    giveBackFreedMemory();
    close();
}

void runBatch(const BatchInputs& inputs, BatchObserver& observer, EventPump& pump,
              BatchRunOptions options) {
    BatchRunner(inputs, observer, pump, std::move(options)).run();
}

}  // namespace penumbrix
