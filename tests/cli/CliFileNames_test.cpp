// SPDX-License-Identifier: MIT
// penumbrix-cli given paths whose bytes are no UTF-8, as a shell hands them over in argv.
#include "support/ImageCompare.h"
#include "support/RawNames.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

// The process's own environment, copied into each child below except for any XDG_CONFIG_HOME it
// holds.
extern char** environ;

namespace penumbrix {
namespace {

// Result of one spawned run, with both output streams kept as raw bytes.
struct CliRun {
    // The child's exit code, or -1 when posix_spawn failed or the child ended without exiting
    // normally, for example by a signal.
    int status = -1;
    QByteArray out, err;
};

// Runs penumbrix-cli with `args` as raw bytes and a settings store of its own.
CliRun runCli(const QList<QByteArray>& args) {
    // Holds the stdout and stderr captures and serves as the child's settings store; it is removed
    // when runCli returns, after both captures have been read.
    QTemporaryDir scratch;
    const QByteArray outFile = scratch.filePath(QStringLiteral("out")).toUtf8();
    const QByteArray errFile = scratch.filePath(QStringLiteral("err")).toUtf8();
    const QByteArray program = PENUMBRIX_BIN_DIR "/penumbrix-cli";
    // argv[0] is the program path; each entry points into program or args, which outlive the
    // spawn, and the const_cast only fits the char* array posix_spawn takes.
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    // XDG_CONFIG_HOME comes first and any inherited one is dropped, so the child sees exactly one,
    // pointing at the scratch folder.
    QList<QByteArray> env{"XDG_CONFIG_HOME=" + scratch.path().toUtf8()};
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("XDG_CONFIG_HOME=")) env.append(*e);
    std::vector<char*> envp;
    for (const QByteArray& e : env) envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr are opened on the capture files before it starts, so its bytes
    // arrive undecoded.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CliRun run;
    // When the spawn fails, no child is waited for and status keeps its -1.
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal also reports -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = test::readRaw(outFile);
    run.err = test::readRaw(errFile);
    return run;
}

// A 10x8 test picture encoded as PNG in memory, ready to be written under a raw name.
QByteArray png() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    test::asymmetricImage(10, 8).save(&buffer, "PNG");
    return bytes;
}

TEST(CliFileNames, AFileNamedInBytesIsProcessedUnderItsOwnName) {
    test::RawTempDir dir;
    // An empty folder path would turn every child path below into a relative one.
    ASSERT_FALSE(dir.bytes().isEmpty());
    ASSERT_TRUE(test::makeRawFolder(dir.child("out")));
    // The byte 0xFF never occurs in UTF-8, so this name cannot pass through a UTF-8 QString
    // unchanged.
    ASSERT_TRUE(test::writeRaw(dir.child("x\xff.png"), png()));
    const CliRun r = runCli(
        {"--width", "4", "--format", "bmp", "--output", dir.child("out"), dir.child("x\xff.png")});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(r.out, QByteArray("Done.\n"));
    // The output keeps the input's base name bytes, adds "-shadowed" and takes the extension of
    // --format.
    EXPECT_EQ(test::rawListing(dir.child("out")), QList<QByteArray>{"x\xff-shadowed.bmp"});
    // A width of 4 is added to each side: 10x8 becomes 14x12.
    EXPECT_EQ(QImage::fromData(test::readRaw(dir.child("out/x\xff-shadowed.bmp"))).size(),
              QSize(14, 12));

    // Missing, it is reported, not passed over.
    const CliRun missing = runCli({"--output", dir.child("out"), dir.child("gone\xff.png")});
    // Exit status 1 for an input that does not exist.
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("File not found")) << missing.err.constData();
}

TEST(CliFileNames, ListingAFolderPrintsEveryNameInItsBytes) {
    test::RawTempDir dir;
    ASSERT_FALSE(dir.bytes().isEmpty());
    QList<QByteArray> expected;
    // One small file per awkward name; expected holds the full raw paths that --list should print.
    for (const test::RawName& n : test::awkwardNames()) {
        ASSERT_TRUE(test::writeRaw(dir.child(n.bytes), "x"));
        expected << dir.child(n.bytes);
    }
    const CliRun r = runCli({"--list", dir.bytes()});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    QList<QByteArray> lines = r.out.split('\n');
    // The listing ends with a line feed, so split leaves an empty last element; taking it asserts
    // that ending.
    ASSERT_EQ(lines.takeLast(), QByteArray());
    // Both lists are sorted, so only which names appear is compared, not their order.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace penumbrix
