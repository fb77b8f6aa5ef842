// SPDX-License-Identifier: MIT
// Times `penumbrix-cli --list` over a generated tree of 100,000 files in 5,000 folders.
// Usage: folder_list_bench [--small] [path-to-penumbrix-cli]
// --small lists a tree of 40 files in 8 folders instead: a check that the bench still runs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every folder, top or sub, gets filesPerFolder files, so the default tree holds 5,000 × 20 =
// 100,000 files, and --small's {2, 3, 5} gives 2 + 2 × 3 = 8 folders and 8 × 5 = 40 files.
struct TreeShape {
    int topFolders = 50;
    int subFolders = 99;  // 50 + 50 * 99 = 5,000 folders
    int filesPerFolder = 20;
};

int fillFolder(const QString& folder, int files) {
    int made = 0;
    for (int i = 0; i < files; ++i) {
        QFile f(folder + QStringLiteral("/Image %1.%2").arg(i).arg(i % 3 ? "jpg" : "PNG"));
        // Opening for writing creates an empty file, and QFile closes it when it leaves scope.
        if (f.open(QIODevice::WriteOnly)) ++made;
    }
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    TreeShape shape;
    // removeAll takes the flag out wherever it stands, so the first argument left, if any, is the
    // path to the CLI.
    if (args.removeAll(QStringLiteral("--small")) > 0) shape = TreeShape{2, 3, 5};
    const QString cli =
        args.isEmpty() ? QStringLiteral(PENUMBRIX_BIN_DIR "/penumbrix-cli") : args.front();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QString root = dir.path() + QStringLiteral("/tree");
    QElapsedTimer build;
    build.start();
    int folders = 0;
    int files = 0;
    for (int t = 0; t < shape.topFolders; ++t) {
        const QString top = root + QStringLiteral("/Top %1").arg(t);
        // mkpath also makes the tree root and any missing parents; a folder it cannot make leaves
        // fillFolder creating nothing there, which files then reflects.
        QDir().mkpath(top);
        ++folders;
        files += fillFolder(top, shape.filesPerFolder);
        for (int s = 0; s < shape.subFolders; ++s) {
            const QString sub = top + QStringLiteral("/sub%1").arg(s);
            QDir().mkpath(sub);
            ++folders;
            files += fillFolder(sub, shape.filesPerFolder);
        }
    }
    std::printf("built %d files in %d folders in %.1f s\n", files, folders,
                static_cast<double>(build.elapsed()) / 1000.0);

    QProcess run;
    QElapsedTimer timer;
    timer.start();
    run.start(cli, {QStringLiteral("--list"), root});
    // False both when the process runs past 120 s and when it never starts.
    if (!run.waitForFinished(120000)) {
        std::fprintf(stderr, "penumbrix-cli did not finish: %s\n", qPrintable(run.errorString()));
        return 1;
    }
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    // The number of newline characters, so a last line without one is not counted.
    const qsizetype rows = run.readAllStandardOutput().count('\n');
    std::printf("penumbrix-cli --list: %lld rows in %.2f s (exit %d)\n",
                static_cast<long long>(rows), seconds, run.exitCode());
    // Passes only when the CLI printed exactly one line per file created and exited with 0.
    return rows == files && run.exitCode() == 0 ? 0 : 1;
}
