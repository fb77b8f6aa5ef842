// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <cstdio>

namespace penumbrix {

class FileAttributeSource;
class ReportSink;
struct Services;

// Exit statuses of penumbrix-cli.
namespace cliexit {
inline constexpr int kOk = 0;
inline constexpr int kReported = 1;  // the run finished, with at least one report
inline constexpr int kUsage = 2;     // a check failed or the arguments were wrong
}  // namespace cliexit

// Runs the command line: `args` without the program name. Reads defaults from the settings
// store (never writes) and the desktop folder of `services`. `progressToTerminal`: print a
// line per file on `err`.
int runCli(const QStringList& args, const Services& services, std::FILE* out, std::FILE* err,
           bool progressToTerminal);

// The rows a path contributes: a path that is no folder as given; a folder the files of
// its whole tree in scan order, as a drop adds them (every file when `extension` is
// empty, else the files matching "*." + extension). Scan failures go to `reports`.
QStringList rowsForPath(const QString& path, const QString& extension, ReportSink& reports,
                        const FileAttributeSource& files);

}  // namespace penumbrix
