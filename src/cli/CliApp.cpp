// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"

#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "core/SettingsStore.h"
#include "filelist/FileListModel.h"
#include "folders/FolderTreeRows.h"
#include "platform/DesktopFolder.h"
#include "platform/EventPump.h"
#include "platform/Services.h"
#include "shadow/BatchRunner.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <QCommandLineParser>

namespace penumbrix {

namespace {

void print(std::FILE* f, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    std::fflush(f);
}

// A stored option that is no Boolean keeps the design-time choice, as the window does.
bool readBool(const QString& text, bool fallback) {
    try {
        return settingToBool(text);
    } catch (const AppError&) {
        return fallback;
    }
}

// The window's default output folder; "" where there is no desktop folder.
QString desktopFolder(const DesktopLocator& desktop) {
    try {
        return getDesktopFolder(desktop);
    } catch (const AppError&) {
        return {};
    }
}

// Reports of the folder scan, printed as they come.
class StderrReports : public ReportSink {
  public:
    explicit StderrReports(std::FILE* err) : m_err(err) {}
    void showReport(const QString& text) override {
        ++m_count;
        print(m_err, withLineFeeds(text) + QLatin1Char('\n'));
    }
    int count() const { return m_count; }

  private:
    std::FILE* m_err;
    int m_count = 0;
};

class CliRun : public BatchInputs, public BatchObserver, public ReportSink {
  public:
    CliRun(QString width, QString folder, const OutputFormat& format, QStringList rows,
           std::FILE* out, std::FILE* err, bool progress)
        : m_width(std::move(width)),
          m_folder(std::move(folder)),
          m_format(format),
          m_rows(std::move(rows)),
          m_out(out),
          m_err(err),
          m_progress(progress) {}

    QString widthText() const override { return m_width; }
    QString outputFolderText() const override { return m_folder; }
    const OutputFormat& outputFormat() const override { return m_format; }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QString rowText(int row) const override { return m_rows.value(row - 1); }

    void checkFailed(const QString& message) override {
        m_checkFailed = true;
        print(m_err, message + QLatin1Char('\n'));
    }
    void setBusy(bool) override {}
    void setProgressValue(double percent) override { m_percent = percent; }
    void setProgressText(const QString& text) override {
        if (m_progress && text != QLatin1String(batchtext::kIdleProgress))
            print(m_err,
                  QStringLiteral("[%1%] ").arg(qRound(m_percent), 3) + text + QLatin1Char('\n'));
    }
    void done() override {
        print(m_out, QString::fromLatin1(batchtext::kDone) + QLatin1Char('\n'));
    }
    void showReport(const QString& text) override {
        ++m_reports;
        print(m_err, withLineFeeds(text) + QLatin1Char('\n'));
    }

    bool checkFailedFlag() const { return m_checkFailed; }
    int reports() const { return m_reports; }

  private:
    QString m_width;
    QString m_folder;
    const OutputFormat& m_format;
    QStringList m_rows;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_progress;
    double m_percent = 0;
    bool m_checkFailed = false;
    int m_reports = 0;
};

}  // namespace

QStringList rowsForPath(const QString& path, const QString& extension, ReportSink& reports,
                        const FileAttributeSource& files) {
    if (!isExistingFolder(path)) return {path};
    FileListModel list;
    NullEventPump pump;
    FolderScanContext ctx{pump, reports, files};
    const QString pattern = extension.isEmpty() ? QStringLiteral("*.*") : "*." + extension;
    addFolderTreeRows(path, pattern, list, ctx);
    return list.rows();
}

int runCli(const QStringList& args, const Services& services, std::FILE* out, std::FILE* err,
           bool progressToTerminal) {
    const SettingsStore& settings = *services.settings;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Adds a soft grey drop shadow to images, as the Penumbrix window does."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption width(
        QStringLiteral("width"),
        QStringLiteral("Shadow width, %1 to %2 (default: stored, else %3).")
            .arg(setting::ShadowWidth.lowest)
            .arg(setting::ShadowWidth.highest)
            .arg(QLatin1String(setting::ShadowWidth.defaultText)),
        QStringLiteral("TEXT"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("Output format: bmp or jpg (default: stored, else jpg)."),
        QStringLiteral("bmp|jpg"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("Output folder (default: stored, else the desktop)."),
        QStringLiteral("DIR"));
    const QCommandLineOption ext(
        QStringLiteral("ext"),
        QStringLiteral("Expand folders to files named *.EXT (default: every file)."),
        QStringLiteral("EXT"));
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("Print the files that would be processed and exit."));
    parser.addOptions({help, version, width, format, output, ext, list});
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Image files and folders to process."),
                                 QStringLiteral("PATH..."));

    QStringList argv = args;
    argv.prepend(QStringLiteral("penumbrix-cli"));
    if (!parser.parse(argv)) {
        print(err, QStringLiteral("penumbrix-cli: ") + parser.errorText() + QLatin1Char('\n'));
        return cliexit::kUsage;
    }
    if (parser.isSet(help)) {
        print(out, parser.helpText());
        return cliexit::kOk;
    }
    if (parser.isSet(version)) {
        print(out, QStringLiteral("penumbrix-cli ") + QStringLiteral(PENUMBRIX_VERSION) +
                       QLatin1Char('\n'));
        return cliexit::kOk;
    }

    const OutputFormat* chosen =
        &outputFormatFor(readBool(readSetting(settings, setting::Option1), false));
    if (parser.isSet(format)) {
        chosen = outputFormatNamed(parser.value(format));
        if (!chosen) {
            print(err, QStringLiteral("penumbrix-cli: --format takes bmp or jpg\n"));
            return cliexit::kUsage;
        }
    }
    const QString widthText =
        parser.isSet(width) ? parser.value(width) : readSetting(settings, setting::ShadowWidth);
    const QString folder = parser.isSet(output) ? parser.value(output)
                                                : readSetting(settings, setting::OutputFolder,
                                                              desktopFolder(*services.desktop));

    StderrReports scanReports(err);
    QStringList rows;
    for (const QString& path : parser.positionalArguments())
        rows << rowsForPath(path, parser.value(ext), scanReports, *services.files);

    if (parser.isSet(list)) {
        // One write for the whole list: a large tree would otherwise cost a flush per row. Each
        // path goes out in its own bytes, so the list names the files exactly.
        QByteArray bytes;
        for (const QString& r : rows) {
            const QByteArray native = nativePath(r);
            bytes += native.isEmpty() ? displayPath(r).toUtf8() : native;
            bytes += '\n';
        }
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
        std::fflush(out);
        return scanReports.count() > 0 ? cliexit::kReported : cliexit::kOk;
    }

    CliRun run(widthText, folder, *chosen, rows, out, err, progressToTerminal);
    NullEventPump pump;
    runBatch(run, run, run, pump);
    if (run.checkFailedFlag()) return cliexit::kUsage;
    return run.reports() + scanReports.count() > 0 ? cliexit::kReported : cliexit::kOk;
}

}  // namespace penumbrix
