// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"

#include "batch/BatchRunner.h"
#include "batch/OutputPlan.h"
#include "cli/CliConsole.h"
#include "cli/CliRun.h"
#include "cli/LibraryMessages.h"
#include "cli/PathList.h"
#include "cli/ProgressLine.h"
#include "cli/ShardSpec.h"
#include "core/ErrorReport.h"
#include "core/SettingsSchema.h"
#include "core/SettingsStore.h"
#include "filelist/FileListModel.h"
#include "folders/FolderTreeRows.h"
#include "platform/DesktopFolder.h"
#include "platform/EventPump.h"
#include "platform/Services.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <climits>
#include <optional>
#include <variant>

namespace penumbrix {

namespace {

// Converts to the local 8-bit encoding and flushes at once, so help, version and usage text appear
// in order with other output on the same stream.
void print(std::FILE* f, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
    std::fflush(f);
}

// The window's default output folder; "" where there is no desktop folder.
QString desktopFolder(const DesktopLocator& desktop) {
    // A failed desktop lookup gives an empty default output folder instead of ending the run.
    try {
        return getDesktopFolder(desktop);
    } catch (const AppError&) {
        return {};
    }
}

// Failures of the folder scan, one line each naming the tree given on the command line, and
// the folders it leaves out, one line each naming the folder.
class ScanReports : public ReportSink, public ScanNotes {
  public:
    explicit ScanReports(CliConsole& console) : m_console(console) {}
    void setTree(const QString& tree) { m_tree = tree; }
    // Names the tree set by setTree rather than the failing path, and ignores the int argument.
    // Every report, including showReport and leftOut, raises the count that decides the exit
    // status.
    void reportFailure(const AppError& error, const QString&, int) override {
        ++m_count;
        m_console.line(reportLine(m_tree, error));
    }
    // A report that comes as text alone keeps its first line, the description.
    void showReport(const QString& text) override {
        ++m_count;
        // Line endings are normalised first, so text with CR LF or CR still splits at its first
        // line.
        const QString first = withLineFeeds(text).section(QLatin1Char('\n'), 0, 0);
        m_console.line(QLatin1String(kCliPrefix) + terminalText(m_tree) + QStringLiteral(": ") +
                       terminalText(first));
    }
    // Left-out folders count as reports too, so a scan that skips a folder ends the run with
    // kReported even when every file is written.
    void leftOut(const QString& folder, LeftOut why, int error) override {
        ++m_count;
        QString reason;
        switch (why) {
            case LeftOut::DeepPath:
                reason = QCoreApplication::translate(
                             "Cli",
                             "sub-folders left out: folders are entered only while their "
                             "path is shorter than %1 characters")
                             .arg(kMaxFolderPathLength);
                break;
            case LeftOut::UnsafeName:
                reason = QCoreApplication::translate(
                    "Cli",
                    "folder left out: its name holds a control character, \"?\" "
                    "or bytes that are no UTF-8");
                break;
            case LeftOut::SystemFolder:
                reason = QCoreApplication::translate(
                    "Cli", "folder left out: it is a hidden system folder");
                break;
            case LeftOut::Unreadable:
                reason = QCoreApplication::translate(
                             "Cli", "folder left out: it cannot be read: %1 (error %2)")
                             .arg(AppError(error).description(), QString::number(error));
                break;
        }
        m_console.line(QLatin1String(kCliPrefix) + terminalText(folder) + QStringLiteral(": ") +
                       terminalText(reason));
    }
    int count() const { return m_count; }

  private:
    CliConsole& m_console;
    QString m_tree;
    int m_count = 0;
};

// The options, their help texts and what was given.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("Cli", "Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QCoreApplication::translate("Cli", "Show the version and exit.")};
    QCommandLineOption width{
        QStringLiteral("width"),
        QCoreApplication::translate("Cli", "Shadow width, %1 to %2 (default: stored, else %3).")
            .arg(setting::ShadowWidth.lowest)
            .arg(setting::ShadowWidth.highest)
            .arg(QLatin1String(setting::ShadowWidth.defaultText)),
        QStringLiteral("TEXT")};
    QCommandLineOption format{
        QStringLiteral("format"),
        QCoreApplication::translate("Cli",
                                    "Output format: bmp, jpg, png or webp (default: stored, else "
                                    "jpg)."),
        QStringLiteral("bmp|jpg|png|webp")};
    QCommandLineOption output{
        QStringLiteral("output"),
        QCoreApplication::translate("Cli", "Output folder (default: stored, else the desktop)."),
        QStringLiteral("DIR")};
    QCommandLineOption ext{QStringLiteral("ext"),
                           QCoreApplication::translate(
                               "Cli", "Expand folders to files named *.EXT (default: every file)."),
                           QStringLiteral("EXT")};
    QCommandLineOption filesFrom{
        QStringLiteral("files-from"),
        QCoreApplication::translate(
            "Cli",
            "Read more paths from FILE, one a line (-: standard input); they are "
            "listed after the PATHs, a folder as its tree."),
        QStringLiteral("FILE")};
    QCommandLineOption null{
        {QStringLiteral("0"), QStringLiteral("null")},
        QCoreApplication::translate(
            "Cli",
            "With --files-from: paths end with a NUL byte, as find -print0 writes "
            "them.")};
    QCommandLineOption shard{
        QStringLiteral("shard"),
        QCoreApplication::translate(
            "Cli", "Process only rows K, K+N, K+2N, ... of the whole list (1 <= K <= N)."),
        QStringLiteral("K/N")};
    QCommandLineOption skipExisting{
        QStringLiteral("skip-existing"),
        QCoreApplication::translate("Cli", "Leave out rows whose output file already exists.")};
    QCommandLineOption keepFolders{
        QStringLiteral("keep-folders"),
        QCoreApplication::translate(
            "Cli",
            "Mirror each row's folder below the output folder, relative to the "
            "folder given (as a PATH or a --files-from entry) it was found in.")};
    QCommandLineOption jobs{
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QCoreApplication::translate("Cli",
                                    "Process N files side by side (default: one per core, "
                                    "here %1).")
            .arg(defaultJobs()),
        QStringLiteral("N")};
    QCommandLineOption list{
        QStringLiteral("list"),
        QCoreApplication::translate("Cli", "Print the files that would be processed and exit.")};
    QCommandLineOption quiet{
        {QStringLiteral("q"), QStringLiteral("quiet")},
        QCoreApplication::translate("Cli",
                                    "No progress line and no summary; reports and check "
                                    "messages still print.")};
    QCommandLineOption verbose{
        QStringLiteral("verbose"),
        QCoreApplication::translate("Cli",
                                    "A line per file, and the messages of the libraries beneath.")};

    void addTo(QCommandLineParser& parser) const {
        // Only the options added here are known to the parser; any other option makes parse fail
        // with a usage error.
        parser.addOptions({help, version, width, format, output, ext, filesFrom, null, shard,
                           skipExisting, keepFolders, jobs, list, quiet, verbose});
    }
};

// Qt's help text names the program by the path it was started with.
QString helpText(const QCommandLineParser& parser) {
    // Keeps Qt's text from its first line feed onward, replacing only the first line with a fixed
    // usage line.
    const QString text = parser.helpText();
    return QCoreApplication::translate("Cli", "Usage: penumbrix-cli [options] PATH...") +
           text.mid(text.indexOf(QLatin1Char('\n')));
}

// Bad arguments: the problem, then where to look.
int usageError(std::FILE* err, const QString& problem) {
    print(err, QLatin1String(kCliPrefix) + problem + QLatin1Char('\n') +
                   QCoreApplication::translate("Cli",
                                               "Try 'penumbrix-cli --help' for more information.") +
                   QLatin1Char('\n'));
    return cliexit::kUsage;
}

// What one command line asks for, defaults filled in from the stored choices.
struct CliOptions {
    QStringList paths;      // the PATHs, in their order
    QStringList filesFrom;  // the --files-from lists, in their order
    char separator = '\n';  // ends a path in those lists
    QString extension;      // --ext: folders expand to files named *.EXT; "" for every file
    ShardSpec shard;
    bool skipExisting = false;
    bool keepFolders = false;  // outputs mirror each row's folder below the output folder
    bool listOnly = false;
    int jobs = 1;
    const OutputFormat* format = &kJpegOutput;
    QString widthText;
    QString folder;
    Chatter chatter = Chatter::Normal;
};

// Parses `args`: the options to go on with, or the exit status once the help, the version or
// a usage error has been printed.
std::variant<CliOptions, int> parseArguments(const QStringList& args, const Services& services,
                                             const CliStreams& streams) {
    const SettingsStore& settings = *services.settings;
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "Cli", "Adds a soft grey drop shadow to images, as the Penumbrix window does."));
    const Options o;
    o.addTo(parser);
    parser.addPositionalArgument(
        QStringLiteral("PATH"),
        QCoreApplication::translate("Cli", "Image files and folders to process."),
        QStringLiteral("PATH..."));

    QStringList argv = args;
    // QCommandLineParser treats the first element as the program name, and `args` holds only the
    // arguments, so a fixed name is put in front.
    argv.prepend(QStringLiteral("penumbrix-cli"));
    if (!parser.parse(argv)) return usageError(streams.err, parser.errorText());
    // Help and version are checked before the consistency checks, so "--help --quiet --verbose"
    // still prints the help and exits with kOk.
    if (parser.isSet(o.help)) {
        print(streams.out, helpText(parser));
        return cliexit::kOk;
    }
    if (parser.isSet(o.version)) {
        print(streams.out, QStringLiteral("penumbrix-cli ") + QStringLiteral(PENUMBRIX_VERSION) +
                               QLatin1Char('\n'));
        return cliexit::kOk;
    }
    if (parser.isSet(o.quiet) && parser.isSet(o.verbose))
        return usageError(streams.err, QCoreApplication::translate(
                                           "Cli", "--quiet and --verbose exclude each other"));
    if (parser.isSet(o.null) && !parser.isSet(o.filesFrom))
        return usageError(streams.err,
                          QCoreApplication::translate("Cli", "--null needs --files-from"));
    CliOptions options;
    if (parser.isSet(o.shard)) {
        const std::optional<ShardSpec> shard = parseShardSpec(parser.value(o.shard));
        if (!shard)
            return usageError(streams.err,
                              QCoreApplication::translate(
                                  "Cli", "--shard takes K/N, whole numbers with 1 <= K <= N"));
        options.shard = *shard;
    }
    // The jobs default is the core count; an explicit value must parse completely as an int and
    // lie within 1 to 256.
    options.jobs = defaultJobs();
    if (parser.isSet(o.jobs)) {
        bool whole = false;
        options.jobs = parser.value(o.jobs).toInt(&whole);
        if (!whole || options.jobs < 1 || options.jobs > 256)
            return usageError(streams.err, QCoreApplication::translate(
                                               "Cli", "--jobs takes a whole number from 1 to 256"));
    }
    // The stored format is the default. outputFormatNamed gives null for a name it does not know,
    // and that becomes a usage error.
    options.format = &storedOutputFormat(settings);
    if (parser.isSet(o.format)) {
        options.format = outputFormatNamed(parser.value(o.format));
        if (!options.format)
            return usageError(streams.err, QCoreApplication::translate(
                                               "Cli", "--format takes bmp, jpg, png or webp"));
    }
    // With no PATH and no --files-from, only the usage line and the hint are printed, not the
    // whole help.
    if (parser.positionalArguments().isEmpty() && !parser.isSet(o.filesFrom)) {
        print(streams.err, helpText(parser).section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') +
                               QCoreApplication::translate(
                                   "Cli", "Try 'penumbrix-cli --help' for more information.") +
                               QLatin1Char('\n'));
        return cliexit::kUsage;
    }
    options.paths = parser.positionalArguments();
    options.filesFrom = parser.values(o.filesFrom);
    // --null switches every --files-from list to NUL-ended entries; lists mixing both separators
    // are not possible within one run.
    options.separator = parser.isSet(o.null) ? '\0' : '\n';
    options.extension = parser.value(o.ext);
    options.skipExisting = parser.isSet(o.skipExisting);
    options.keepFolders = parser.isSet(o.keepFolders);
    options.listOnly = parser.isSet(o.list);
    // The width stays text here; it is checked later when CliRun::run starts, and a false from run
    // becomes kUsage in runRows.
    options.widthText =
        parser.isSet(o.width) ? parser.value(o.width) : readSetting(settings, setting::ShadowWidth);
    // The output folder comes from the option, otherwise the stored setting, otherwise the desktop
    // folder, which may be "".
    options.folder = parser.isSet(o.output) ? parser.value(o.output)
                                            : readSetting(settings, setting::OutputFolder,
                                                          desktopFolder(*services.desktop));
    options.chatter = parser.isSet(o.quiet)     ? Chatter::Quiet
                      : parser.isSet(o.verbose) ? Chatter::Verbose
                                                : Chatter::Normal;
    return options;
}

// The rows of a run: how many the whole list holds, and those this run processes with their
// outputs, named as one run of the whole list names them (so every shard agrees).
struct CliRows {
    int listed = 0;
    QStringList rows;
    QStringList outputs;
    int skipped = 0;  // left out by --skip-existing
};

// Makes `folder` and the folders above it that are missing, named by their bytes.
void makeFolderPath(const QString& folder) {
    // Creates every prefix ending before a '/', starting the search at index 1 so a leading root
    // slash is not tried as an empty path. Example: "/a/b/c" makes "/a", "/a/b", then "/a/b/c".
    // mkdir results are ignored: folders that already exist are fine, and any real failure shows
    // up later as a write error.
    const QByteArray native = nativePath(folder);
    for (qsizetype slash = native.indexOf('/', 1); slash >= 0;
         slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0777);
    if (!native.isEmpty()) ::mkdir(native.constData(), 0777);
}

// The output folder of `row`, found under `given` (a PATH or a --files-from entry), with
// --keep-folders: the row's own folder below `outputFolder`, as it sits below `given`. A row
// given as a file itself goes to `outputFolder`. The scan's names are real sub-folders ("."
// and ".." never pass its filter), so the result stays below `outputFolder`.
QString mirroredFolder(const QString& outputFolder, const QString& given, const QString& row) {
    // Example: given "/in", row "/in/sub/x.jpg": prefix "/in/", below "sub/x.jpg", giving
    // outputFolder + "/sub". Both "/in/x.jpg" and a row equal to `given` (a file given directly)
    // go straight to outputFolder.
    const QString prefix = withTrailingSeparator(given);
    if (!row.startsWith(prefix)) return outputFolder;
    const QString below = row.mid(prefix.size());
    const qsizetype slash = below.lastIndexOf(kNativeSeparator);
    return slash < 0 ? outputFolder : withTrailingSeparator(outputFolder) + below.left(slash);
}

// The rows of the command line's paths, then of each --files-from list, folders expanded; then
// the shard's share and, with --skip-existing, the rows without an output yet (`verbose` names
// the others). Returns nothing (after reporting it) when a list cannot be read.
std::optional<CliRows> buildRows(const CliOptions& options, const CliStreams& streams,
                                 CliConsole& console, ScanReports& scan,
                                 const FileAttributeSource& files) {
    // Command-line PATHs come first, then each list's entries in order, so the list and its
    // numbering stay stable however the paths were supplied.
    QStringList paths = options.paths;
    for (const QString& file : options.filesFrom) {
        try {
            paths << readPathList(file, options.separator, streams.in);
        } catch (const AppError& e) {
            // The first list that cannot be read ends the run before any scanning, and later lists
            // are not read.
            console.line(fileReportLine(file, e));
            return std::nullopt;
        } catch (const PathListEntryTooLong& e) {
            // The wording follows the separator: lines for '\n'-ended lists, entries for NUL-ended
            // ones.
            console.line(QLatin1String(kCliPrefix) + terminalText(file) + QStringLiteral(": ") +
                         (options.separator == '\n'
                              ? QCoreApplication::translate(
                                    "Cli", "line %1 is longer than a path can be (%2 bytes)")
                              : QCoreApplication::translate(
                                    "Cli", "entry %1 is longer than a path can be (%2 bytes)"))
                             .arg(e.entry)
                             .arg(PATH_MAX));
            return std::nullopt;
        } catch (const PathListEmptyRun& e) {
            console.line(QLatin1String(kCliPrefix) + terminalText(file) + QStringLiteral(": ") +
                         QCoreApplication::translate("Cli",
                                                     "%1 empty entries in a row from entry %2: "
                                                     "this is no list of paths")
                             .arg(kMaxEmptyEntries)
                             .arg(e.entry));
            return std::nullopt;
        }
    }
    QStringList listed;
    QStringList outputFolders;  // with --keep-folders, each row's
    for (const QString& path : paths) {
        // Set before the scan so that every failure in this tree names the PATH or list entry it
        // came from.
        scan.setTree(path);
        // A path that is not an existing folder comes back as a row as it is, so a missing file
        // fails at load and is reported then.
        const QStringList found = rowsForPath(path, options.extension, scan, files, &scan);
        listed << found;
        // Filled only with --keep-folders, and kept parallel to `listed`, one folder per row.
        if (options.keepFolders)
            for (const QString& row : found)
                outputFolders << mirroredFolder(options.folder, path, row);
    }
    CliRows result;
    result.listed = static_cast<int>(listed.size());
    // Outputs are planned over the whole list before sharding, and both lists are sharded with the
    // same spec, so share[i] matches shareOutputs[i]. Every shard also names a duplicate the way a
    // single run would: a second x.jpg in another shard still gets x-shadowed-2.
    const QStringList share = shardRows(listed, options.shard);
    const QStringList shareOutputs =
        shardRows(options.keepFolders ? planOutputs(listed, outputFolders, *options.format)
                                      : planOutputs(listed, options.folder, *options.format),
                  options.shard);
    if (!options.skipExisting) {
        result.rows = share;
        result.outputs = shareOutputs;
        return result;
    }
    for (qsizetype i = 0; i < share.size(); ++i) {
        const QString& row = share.at(i);
        const QString& out = shareOutputs.at(i);
        // The test looks at the planned name, which may be a numbered one. Anything that is not a
        // regular file, including a folder of that name, keeps its row.
        if (!QFileInfo(out).isFile()) {
            result.rows << row;
            result.outputs << out;
            continue;
        }
        // Skipped rows drop out of rows and outputs but stay in `listed`, which counts the whole
        // list before sharding.
        ++result.skipped;
        if (options.chatter == Chatter::Verbose)
            console.line(
                QLatin1String(kCliPrefix) + terminalText(row) + QStringLiteral(": ") +
                QCoreApplication::translate("Cli", "skipped, %1 exists").arg(terminalText(out)));
    }
    return result;
}

// --list: the rows, each in its own bytes so the list names the files exactly; `withOutputs`
// (--verbose) adds " -> " and the output each would be written to.
int printList(const CliRows& rows, bool withOutputs, std::FILE* out, const ScanReports& scan) {
    // Uses the path's native bytes so names that are not valid text print exactly; when nativePath
    // gives nothing, it falls back to the UTF-8 display form.
    const auto bytesOf = [](const QString& path) {
        const QByteArray native = nativePath(path);
        return native.isEmpty() ? displayPath(path).toUtf8() : native;
    };
    // One write for the whole list: a large tree would otherwise cost a flush per row.
    QByteArray bytes;
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        bytes += bytesOf(rows.rows.at(i));
        if (withOutputs) bytes += " -> " + bytesOf(rows.outputs.at(i));
        bytes += '\n';
    }
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
    std::fflush(out);
    // Listing writes nothing, but scan reports still turn the status into kReported.
    return scan.count() > 0 ? cliexit::kReported : cliexit::kOk;
}

// The batch over `rows`, then how it ended: the stop line or the summary, and the exit status.
int runRows(const CliOptions& options, const CliRows& rows, const CliStreams& streams,
            CliConsole& console, const ScanReports& scan, const QElapsedTimer& clock) {
    // With --keep-folders, the folders below the output folder are made first; one that cannot
    // be made fails its rows' writes, which are reported.
    if (options.keepFolders) {
        // Each distinct folder is made once, even when many rows share it.
        QSet<QString> made;
        for (const QString& output : rows.outputs) {
            const QString folder = folderOfPath(output);
            if (!made.contains(folder)) makeFolderPath(folder);
            made.insert(folder);
        }
    }
    // A positive stream width overrides the measurement; the FILE-based runCli passes 0, so the
    // width is then measured from the error stream.
    const int columns = streams.columns > 0 ? streams.columns : terminalColumns(streams.err);
    CliRun run(options.widthText, options.folder, *options.format, rows.rows, rows.outputs,
               rows.listed, console, streams.out, options.chatter, columns);
    run.setJobs(options.jobs);
    if (!run.run()) return cliexit::kUsage;
    // The stop line prints even with --quiet, while the summary below is left out under --quiet.
    if (run.interrupted()) {
        console.line(QLatin1String(kCliPrefix) +
                     QCoreApplication::translate("Cli", "stopped: %1 written, %2 not begun")
                         .arg(run.written())
                         .arg(run.notBegun()));
        return cliexit::kInterrupted;
    }
    if (options.chatter != Chatter::Quiet)
        console.line(QLatin1String(kCliPrefix) +
                     QCoreApplication::translate("Cli", "%1 written, %2 reported, %3 skipped in %4")
                         .arg(run.written())
                         .arg(run.reportedFiles() + scan.count())
                         .arg(rows.skipped)
                         .arg(durationText(static_cast<double>(clock.nsecsElapsed()) / 1e9)));
    return run.reports() + scan.count() > 0 ? cliexit::kReported : cliexit::kOk;
}

}  // namespace

QStringList rowsForPath(const QString& path, const QString& extension, ReportSink& reports,
                        const FileAttributeSource& files, ScanNotes* notes) {
    // No other check is made here: anything that is not an existing folder is a single row.
    if (!isExistingFolder(path)) return {path};
    FileListModel list;
    NullEventPump pump;
    // A null event pump, since the command line has no event loop to keep responsive during the
    // scan.
    FolderScanContext ctx{pump, reports, files, notes};
    // Without --ext the pattern is "*.*"; otherwise it is "*." plus the extension as given.
    const QString pattern = extension.isEmpty() ? QStringLiteral("*.*") : "*." + extension;
    addFolderTreeRows(path, pattern, list, ctx);
    return list.rows();
}

int runCli(const QStringList& args, const Services& services, const CliStreams& streams) {
    QElapsedTimer clock;
    clock.start();
    std::variant<CliOptions, int> parsed = parseArguments(args, services, streams);
    // Help, version and usage errors have already been printed; only their status is left to
    // return.
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const CliOptions& options = std::get<CliOptions>(parsed);

    CliConsole console(streams.err, streams.errIsTerminal);
    std::optional<LibraryMessages> libraryMessages;
    // Library messages go through the console only with --verbose. The optional keeps the routing
    // in place until runCli returns, after the batch has finished.
    if (options.chatter == Chatter::Verbose)
        libraryMessages.emplace(
            [&console](const QString& m) { console.line(QLatin1String(kCliPrefix) + m); });

    ScanReports scan(console);
    const std::optional<CliRows> rows = buildRows(options, streams, console, scan, *services.files);
    // A --files-from list that cannot be read ends the run with the usage status, after its own
    // line was printed.
    if (!rows) return cliexit::kUsage;
    if (options.listOnly)
        return printList(*rows, options.chatter == Chatter::Verbose, streams.out, scan);
    return runRows(options, *rows, streams, console, scan, clock);
}

int runCli(const QStringList& args, const Services& services, std::FILE* out, std::FILE* err,
           bool progressToTerminal) {
    // Reads --files-from "-" from stdin and passes 0 columns, so runRows measures the terminal
    // itself.
    return runCli(args, services, CliStreams{stdin, out, err, progressToTerminal, 0});
}

}  // namespace penumbrix
