// SPDX-License-Identifier: MIT
#include "metafile/MetafileBridge.h"

#include "core/AppError.h"
#include "platform/ProgramFolders.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <sys/resource.h>

namespace penumbrix {

namespace {

// Enough for the largest canvas the loader allows, far below what a runaway parser could take.
constexpr rlim_t kHelperAddressSpace = rlim_t(3) << 30;
constexpr rlim_t kHelperCpuSeconds = 20;
constexpr int kHelperWallMs = 30000;

[[noreturn]] void invalidPicture() { throw AppError(err::kInvalidPicture); }

void limitHelper() {
    // Runs in the child between fork and exec: async-signal-safe calls only.
    const rlimit as{kHelperAddressSpace, kHelperAddressSpace};
    const rlimit cpu{kHelperCpuSeconds, kHelperCpuSeconds};
    const rlimit core{0, 0};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // AddressSanitizer and ThreadSanitizer reserve terabytes of address space up front; a
    // sanitizer build of the helper keeps the CPU and time bounds only.
    setrlimit(RLIMIT_AS, &as);
#else
    (void)as;
#endif
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_CORE, &core);
    // A group of its own: Control-C at the terminal goes to the program's process group, and
    // must stop the run, not kill the drawing of a row already begun. The time limit above and
    // the deadline still end a helper that hangs.
    setpgid(0, 0);
}

class HelperProcess {
  public:
    HelperProcess() : m_deadline(kHelperWallMs) {}
    ~HelperProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    void start(const QStringList& args, QByteArrayView input) {
        m_process.setChildProcessModifier(limitHelper);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(metafileHelperPath(), args, QIODevice::ReadWrite);
        if (!m_process.waitForStarted(kHelperWallMs)) invalidPicture();
        m_process.write(input.data(), input.size());
        m_process.closeWriteChannel();
    }

    // Waits until `n` bytes can be read; false when the helper ended or the time ran out first.
    bool waitFor(qint64 n) {
        while (m_process.bytesAvailable() < n) {
            if (m_process.state() == QProcess::NotRunning || m_deadline.hasExpired()) return false;
            m_process.waitForReadyRead(static_cast<int>(m_deadline.remainingTime()));
        }
        return true;
    }

    QByteArray readLine() {
        while (!m_process.canReadLine()) {
            if (m_process.bytesAvailable() > 32 || !waitFor(m_process.bytesAvailable() + 1))
                invalidPicture();
        }
        return m_process.readLine(64).trimmed();
    }

    void readExactly(char* into, qint64 n) {
        if (!waitFor(n) || m_process.read(into, n) != n) invalidPicture();
    }

    bool finishedWell() {
        if (m_process.state() != QProcess::NotRunning &&
            !m_process.waitForFinished(static_cast<int>(m_deadline.remainingTime())))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

  private:
    QProcess m_process;
    QDeadlineTimer m_deadline;
};

}  // namespace

QString metafileHelperPath() {
    return programFoldersFor(runningExecutableFolder()).helpers +
           QStringLiteral("/penumbrix-metafile");
}

void renderMetafile(QByteArrayView data, MetafileKind kind, int margin, qint64 maxCanvasPixels,
                    RasterTarget& target) {
    HelperProcess helper;
    helper.start({kind == MetafileKind::Wmf ? QStringLiteral("wmf") : QStringLiteral("emf"),
                  QString::number(margin), QString::number(maxCanvasPixels)},
                 data);

    // A binary PPM: "P6", "<width> <height>", "255", then the RGB rows.
    if (helper.readLine() != "P6") invalidPicture();
    const QList<QByteArray> dims = helper.readLine().split(' ');
    if (dims.size() != 2 || helper.readLine() != "255") invalidPicture();
    bool okW = false, okH = false;
    const qint64 w = dims[0].toLongLong(&okW);
    const qint64 h = dims[1].toLongLong(&okH);
    if (!okW || !okH || w <= 0 || h <= 0 || (w + margin) * (h + margin) > maxCanvasPixels)
        invalidPicture();

    target.begin(QSize(static_cast<int>(w), static_cast<int>(h)));
    for (int y = 0; y < h; ++y) helper.readExactly(reinterpret_cast<char*>(target.row(y)), w * 3);
    if (!helper.finishedWell()) invalidPicture();
}

MetafileRaster renderMetafile(QByteArrayView data, MetafileKind kind, int margin,
                              qint64 maxCanvasPixels) {
    struct OwnCanvas : RasterTarget {
        int margin = 0;
        MetafileRaster raster;
        void begin(QSize imageSize) override {
            raster.imageSize = imageSize;
            raster.canvas.reset(imageSize, margin);
            raster.canvas.fillWhite();
        }
        uchar* row(int y) override { return raster.canvas.row(y); }
    } own;
    own.margin = margin;
    renderMetafile(data, kind, margin, maxCanvasPixels, own);
    return std::move(own.raster);
}

}  // namespace penumbrix
