// SPDX-License-Identifier: MIT
// The window's run killed, or the window closed, at many instants: the output folder then holds
// only whole outputs, each the one a full run writes, and no other file. The window runs in a
// child process (this program again, running the disabled test below), so that it can be
// killed as a user's window is.
#include "app/MainWindow.h"

#include "filelist/FileListModel.h"

#include "platform/EventPump.h"
#include "support/FakeServices.h"
#include "support/FileHelpers.h"
#include "support/ImageCompare.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace penumbrix {
namespace {

const char kInVariable[] = "PENUMBRIX_WINDOW_RUN_IN";
const char kOutVariable[] = "PENUMBRIX_WINDOW_RUN_OUT";
const char kCloseVariable[] = "PENUMBRIX_WINDOW_RUN_CLOSE_AFTER";

qsizetype fileCount(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size();
}

// The window of the child process: the real event pump and a termination that ends the
// process as the program's does; dialogs are answered by the fakes. It runs the pictures of
// $PENUMBRIX_WINDOW_RUN_IN into $PENUMBRIX_WINDOW_RUN_OUT, and closes itself once that folder
// holds $PENUMBRIX_WINDOW_RUN_CLOSE_AFTER files, when that is set.
TEST(WindowRunChild, DISABLED_RunsTheListItIsGiven) {
    const QString in = qEnvironmentVariable(kInVariable);
    const QString out = qEnvironmentVariable(kOutVariable);
    ASSERT_FALSE(in.isEmpty());
    ASSERT_FALSE(out.isEmpty());
    test::FakeServices fakes;
    fakes.terminate = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };
    QtEventPump pump;
    Services services = fakes.services();
    services.pump = &pump;
    MainWindow win(services);
    win.widthEdit().setText(QStringLiteral("14"));
    win.outputFolderEdit().setText(out);
    win.jpgOption().setChecked(true);
    for (const QString& name : QDir(in).entryList(QDir::Files, QDir::Name))
        win.fileList().addFileRow(QDir(in).filePath(name));
    win.show();
    QTimer closer;
    bool closeSet = false;
    const int closeAfter = qEnvironmentVariableIntValue(kCloseVariable, &closeSet);
    if (closeSet) {
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (fileCount(out) >= closeAfter) win.close();
        });
        closer.start(1);
    }
    QTest::mouseClick(&win.startButton(), Qt::LeftButton);
    std::fputs("run over\n", stderr);
}

class WindowKill : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"in", "ref", "out"}) ASSERT_TRUE(QDir(dir.path()).mkpath(name));
        const QString first = path(QStringLiteral("in/p00.png"));
        ASSERT_TRUE(test::asymmetricImage(700, 500).save(first, "PNG", 0));
        for (int i = 1; i < kPictures; ++i)
            ASSERT_TRUE(QFile::copy(
                first, path(QStringLiteral("in/p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Starts the child's window run into `out`.
    void startChild(QProcess& child, const QString& out, int closeAfter = -1) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kInVariable), path(QStringLiteral("in")));
        env.insert(QLatin1String(kOutVariable), out);
        if (closeAfter >= 0) env.insert(QLatin1String(kCloseVariable), QString::number(closeAfter));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=WindowRunChild.*")});
        ASSERT_TRUE(child.waitForStarted());
    }

    // What the output folder holds is a part of what a full run writes, file for file.
    void expectOnlyWholeOutputs(const QMap<QString, QByteArray>& whole, const char* how,
                                int after) const {
        const QMap<QString, QByteArray> left = test::folderDigests(path(QStringLiteral("out")));
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            EXPECT_TRUE(whole.contains(it.key()))
                << how << " after " << after << ": " << it.key().toStdString();
            EXPECT_EQ(it.value(), whole.value(it.key()))
                << how << " after " << after << ": " << it.key().toStdString();
        }
    }

    static constexpr int kPictures = 30;
    QTemporaryDir dir;
};

TEST_F(WindowKill, AKillOrACloseAtAnyInstantLeavesOnlyWholeOutputs) {
    QProcess full;
    startChild(full, path(QStringLiteral("ref")));
    ASSERT_TRUE(full.waitForFinished(120000));
    ASSERT_TRUE(full.readAllStandardError().contains("run over"));
    const QMap<QString, QByteArray> whole = test::folderDigests(path(QStringLiteral("ref")));
    ASSERT_EQ(whole.size(), kPictures);

    // 0: as soon as the window has started.
    const int instants[] = {0, 1, 4, 9, 15, 22, 28};
    for (const int after : instants) {
        QDir(path(QStringLiteral("out"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
        QProcess killed;
        startChild(killed, path(QStringLiteral("out")));
        while (fileCount(path(QStringLiteral("out"))) < after &&
               killed.state() == QProcess::Running)
            QThread::usleep(200);
        ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
        ASSERT_TRUE(killed.waitForFinished(60000));
        expectOnlyWholeOutputs(whole, "killed", after);
    }
    for (const int after : instants) {
        QDir(path(QStringLiteral("out"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
        QProcess closed;
        startChild(closed, path(QStringLiteral("out")), after);
        ASSERT_TRUE(closed.waitForFinished(120000));
        EXPECT_EQ(closed.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(closed.exitCode(), 0);
        expectOnlyWholeOutputs(whole, "closed", after);
        // Closing ends the program inside the run: it never comes back to say the run is over.
        // Late instants may find the run over before the close lands, on a loaded machine.
        if (after <= 4) {
            EXPECT_FALSE(closed.readAllStandardError().contains("run over")) << after;
            EXPECT_LT(fileCount(path(QStringLiteral("out"))), kPictures) << after;
        }
    }
}

}  // namespace
}  // namespace penumbrix
