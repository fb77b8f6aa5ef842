// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliApp.h"
#include "cli/TextPrinter.h"
#include "support/FakeServices.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace penumbrix::test {

// What one in-process run of penumbrix-cli printed, and its exit status.
struct CliResult {
    int status = -1;
    QString out;
    QString err;
    // err split into lines, the last line feed dropped.
    QStringList errLines() const {
        QStringList lines = err.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }
};

// Everything written to `f`, which is closed.
inline QString drainFile(std::FILE* f) {
    std::rewind(f);
    QByteArray bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, static_cast<qsizetype>(n));
    std::fclose(f);
    return QString::fromLocal8Bit(bytes);
}

// Runs penumbrix-cli with `args` on the fakes, `input` as standard input, stderr a terminal of
// 60 columns when `terminal`.
inline CliResult runCliWith(const QStringList& args, FakeServices& fakes, bool terminal = false,
                            const QByteArray& input = {}) {
    std::FILE* in = std::tmpfile();
    std::fwrite(input.constData(), 1, static_cast<size_t>(input.size()), in);
    std::rewind(in);
    CliStreams streams{in, std::tmpfile(), std::tmpfile(), terminal, 60};
    CliResult r;
    r.status = runCli(args, fakes.services(), streams);
    r.out = drainFile(streams.out);
    r.err = drainFile(streams.err);
    std::fclose(in);
    return r;
}

}  // namespace penumbrix::test
