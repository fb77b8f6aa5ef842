// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <cstdio>

namespace penumbrix {

class FileAttributeSource;
class ReportSink;
class ScanNotes;
struct Services;

// Exit statuses of penumbrix-cli.
namespace cliexit {
inline constexpr int kOk = 0;
inline constexpr int kReported = 1;  // the run finished, with at least one report
inline constexpr int kUsage = 2;     // a check failed or the arguments were wrong
inline constexpr int kInterrupted =
    130;  // stopped by SIGINT, SIGTERM or SIGHUP (as a shell counts SIGINT)
}  // namespace cliexit

// The streams penumbrix-cli talks through.
struct CliStreams {
    std::FILE* in = stdin;  // read by --files-from -
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool errIsTerminal = false;  // the progress line is drawn on err
    int columns = 0;             // the terminal's width; 0 asks the terminal behind err
};

// Runs the command line: `args` without the program name. Reads defaults from the settings
// store (never writes) and the desktop folder of `services`. Reports, check messages, the
// progress line and the summary go to `streams.err`, "Done." and --list to `streams.out`.
// Returns a cliexit status.
int runCli(const QStringList& args, const Services& services, const CliStreams& streams);

// The same with standard input; `progressToTerminal`: `err` is a terminal.
int runCli(const QStringList& args, const Services& services, std::FILE* out, std::FILE* err,
           bool progressToTerminal);

// The rows a path contributes: a path that is no folder as given; a folder the files of
// its whole tree in scan order, as a drop adds them (every file when `extension` is
// empty, else the files matching "*." + extension). Scan failures go to `reports`, the
// folders the scan leaves out to `notes` when there are any.
QStringList rowsForPath(const QString& path, const QString& extension, ReportSink& reports,
                        const FileAttributeSource& files, ScanNotes* notes = nullptr);

}  // namespace penumbrix
