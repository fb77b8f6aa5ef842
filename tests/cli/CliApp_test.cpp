// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"

#include "support/FakeServices.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace penumbrix {
namespace {

// Runs the command line and returns what it printed on each stream.
struct Result {
    int status;
    QString out;
    QString err;
};

QString drain(std::FILE* f) {
    std::rewind(f);
    QByteArray bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, static_cast<qsizetype>(n));
    std::fclose(f);
    return QString::fromLocal8Bit(bytes);
}

Result run(const QStringList& args, SettingsStore& store, bool terminal = false) {
    test::FakeServices fakes;
    fakes.settings = &store;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = runCli(args, fakes.services(), out, err, terminal);
    return {status, drain(out), drain(err)};
}

class CliTest : public ::testing::Test {
  protected:
    QString writeInput(const QString& name, int w = 12, int h = 12) {
        const QString path = in.filePath(name);
        EXPECT_TRUE(test::asymmetricImage(w, h).save(path, "PNG"));
        return path;
    }
    QTemporaryDir in, out;
    test::MemorySettingsStore store;
};

TEST_F(CliTest, RunsTheBatchAndSaysDone) {
    const QString a = writeInput(QStringLiteral("a.png"));
    const Result r =
        run({QStringLiteral("--width"), QStringLiteral("4"), QStringLiteral("--format"),
             QStringLiteral("bmp"), QStringLiteral("--output"), out.path(), a},
            store, true);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Done.\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Processing: a.png")));
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("a-shadowed.bmp"))).size(), QSize(16, 16));
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST_F(CliTest, DefaultsComeFromTheStore) {
    const QString a = writeInput(QStringLiteral("a.png"));
    store.values.insert(QStringLiteral("Shadow Width"), QStringLiteral("2"));
    store.values.insert(QStringLiteral("Option1"), QStringLiteral("TRUE"));
    store.values.insert(QStringLiteral("Output Folder"), out.path());
    const Result r = run({a}, store);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("a-shadowed.bmp"))).size(), QSize(14, 14));
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_TRUE(r.err.isEmpty()) << "no progress lines when stderr is no terminal";
}

TEST_F(CliTest, CheckMessagesExitWithTwo) {
    const Result r = run({QStringLiteral("--width"), QStringLiteral("abc"),
                          QStringLiteral("--output"), out.path(), QStringLiteral("x.png")},
                         store);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Please specify a shadow width number.\n"));
    EXPECT_TRUE(r.out.isEmpty());

    const Result none = run({QStringLiteral("--output"), out.path()}, store);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, QStringLiteral("No files added.\n"));
}

TEST_F(CliTest, ReportsGoToStderrWithPlainLineBreaksAndExitOne) {
    const QString a = writeInput(QStringLiteral("a.png"));
    const Result r = run({QStringLiteral("--output"), out.path(), QStringLiteral("--format"),
                          QStringLiteral("bmp"), in.filePath(QStringLiteral("missing.png")), a},
                         store);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral(
        "File not found\nin Umbrafy2021/08/31.Form1.PushButton2_Click at line 134\n\n"
        "Please email screenshot of this message to ")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QLatin1Char('\r')));
    EXPECT_EQ(r.out, QStringLiteral("Done.\n"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("a-shadowed.bmp"))));
}

TEST_F(CliTest, ListPrintsRowsWithoutRunning) {
    const QString a = writeInput(QStringLiteral("b.png"));
    writeInput(QStringLiteral("A.png"));
    const Result r = run({QStringLiteral("--list"), a, in.path()}, store);
    EXPECT_EQ(r.status, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], a);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("/A.png")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/b.png")));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST_F(CliTest, HelpVersionAndBadArguments) {
    const Result help = run({QStringLiteral("--help")}, store);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--width")));
    const Result version = run({QStringLiteral("--version")}, store);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("penumbrix-cli ")));
    EXPECT_EQ(
        run({QStringLiteral("--format"), QStringLiteral("gif"), QStringLiteral("x")}, store).status,
        2);
    EXPECT_EQ(run({QStringLiteral("--bogus")}, store).status, 2);
}

}  // namespace
}  // namespace penumbrix
