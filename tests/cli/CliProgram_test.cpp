// SPDX-License-Identifier: MIT
// penumbrix-cli as a program: what reaches its stderr from the libraries beneath, and shards of
// one batch run side by side by GNU parallel and by the examples in the README.
#include "cli/TextPrinter.h"
#include "support/FileHelpers.h"
#include "support/ImageCompare.h"
#include "support/ImageFixtures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace penumbrix {
namespace {

// Folder of the built programs, taken from the compile-time macro.
const QString kBinDir = QStringLiteral(PENUMBRIX_BIN_DIR);
const QString kProgram = kBinDir + QStringLiteral("/penumbrix-cli");

// Output of one child process; errLines drops every empty line, not only a trailing one.
struct Ran {
    int status = -1;
    QString out;
    QString err;
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

// A folder to run in, with its own settings store and home, and the programs on the PATH.
class Sandbox {
  public:
    // Each Sandbox owns a fresh temporary folder: config inside it is the settings store, the
    // folder itself is HOME, and the bin folder goes first on PATH so shells and GNU parallel find
    // penumbrix-cli by name. QT_DEBUG_PLUGINS and QT_LOGGING_RULES are removed so Qt adds nothing
    // to the stderr compared exactly below.
    Sandbox() {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("config")));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        m_env.insert(QStringLiteral("HOME"), m_dir.path());
        m_env.insert(QStringLiteral("PATH"), kBinDir + u':' + m_env.value(QStringLiteral("PATH")));
        m_env.remove(QStringLiteral("QT_DEBUG_PLUGINS"));
        m_env.remove(QStringLiteral("QT_LOGGING_RULES"));
    }
    // An empty relative path gives the sandbox root.
    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    QProcessEnvironment& env() { return m_env; }

    // Runs in the sandbox root, so relative arguments such as "photos" resolve there; env, when
    // given, replaces the sandbox environment for this run only.
    Ran run(const QString& program, const QStringList& args,
            const QProcessEnvironment* env = nullptr) const {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.setProcessEnvironment(env ? *env : m_env);
        p.start(program, args);
        Ran r;
        // On a failed start or after 120 seconds, a test failure is recorded and status stays -1
        // with empty output.
        if (!p.waitForStarted() || !p.waitForFinished(120000)) {
            ADD_FAILURE() << "could not run " << program.toStdString();
            return r;
        }
        // A crash or kill gives -1 instead of the exit code.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    Ran cli(const QStringList& args) const { return run(kProgram, args); }
    Ran shell(const QString& script, const QProcessEnvironment& env) const {
        // The script runs under sh -c with the environment passed in, not the sandbox's own.
        return run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, &env);
    }

  private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

// Writes bytes to path, creating missing parent folders first.
void writeFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG with a byte of its compressed image data flipped (its checksum no longer matches).
QByteArray pngWithFlippedData() {
    // Flips a byte inside the IDAT chunk's data: the type name starts at idat, its data at idat +
    // 4, so idat + 6 is the third data byte; the chunk's stored checksum then no longer matches.
    QByteArray bytes = pngOf(test::asymmetricImage(9, 7));
    const qsizetype idat = bytes.indexOf("IDAT");
    bytes[idat + 6] = static_cast<char>(bytes[idat + 6] ^ 0x55);
    return bytes;
}

// Damaged pictures are reported in our own words alone, whether or not the library beneath
// has something to say about them.
TEST(CliProgram, ADamagedPngOrTiffPrintsNothingButOurReport) {
    Sandbox box;
    ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("out"))));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut.png", test::pngHeaderOnly({8, 8})},
        {"flipped.png", pngWithFlippedData()},
        // A TIFF header pointing at a directory that is not there.
        {"cut.tif", QByteArray("II*\0\x08\0\0\0\x05\0", 10)},
    };
    // Each damaged file is run twice: once with -q, once without.
    for (const auto& c : cases) {
        const QString file = box.path(QString::fromLatin1(c.name));
        writeFile(file, c.bytes);
        // The one report line expected on stderr, naming the file as given on the command line.
        const QString report = "penumbrix-cli: " + file + ": Invalid picture (error 481)";
        // With -q stderr holds the report alone, while stdout still says "Done." and the exit
        // status is 1.
        const Ran quiet = box.cli({QStringLiteral("-q"), QStringLiteral("--output"),
                                   box.path(QStringLiteral("out")), file});
        EXPECT_EQ(quiet.status, 1) << c.name;
        EXPECT_EQ(quiet.err, report + u'\n') << c.name;
        EXPECT_EQ(quiet.out, QStringLiteral("Done.\n")) << c.name;
        // Without -q the report is followed by exactly one summary line of counts.
        const Ran plain =
            box.cli({QStringLiteral("--output"), box.path(QStringLiteral("out")), file});
        const QStringList lines = plain.errLines();
        EXPECT_EQ(lines.size(), 2) << c.name;
        EXPECT_EQ(lines.value(0), report) << c.name;
        EXPECT_TRUE(lines.value(1).startsWith(
            QStringLiteral("penumbrix-cli: 0 written, 1 reported, 0 skipped in ")))
            << c.name;
    }
    // None of the damaged inputs left any output, not even a partial one.
    EXPECT_TRUE(QDir(box.path(QStringLiteral("out"))).isEmpty());
}

// A small batch with nested folders and distinct names; one file is no picture.
// Sixteen pictures, three of them named a.png and two b.png (in different folders), and a file
// that is no picture.
void makePhotos(const QString& root) {
    // n counts 1 to 16, so each picture gets its own size (5+n)x(4+2n), from 6x6 up to 21x36, and
    // no two outputs share a digest.
    int n = 0;
    for (const char* name :
         {"a.png", "b.png", "c.png", "trip/d.png", "trip/e.png", "trip/f.png", "trip/day2/g.png",
          "trip/day2/h.png", "trip/day2/i.png", "j.png", "k.png", "m.png", "n.png", "trip/a.png",
          "trip/day2/a.png", "trip/b.png"}) {
        ++n;
        writeFile(root + u'/' + QLatin1String(name),
                  pngOf(test::asymmetricImage(5 + n, 4 + 2 * n)));
    }
    // A .png name with text inside: the batch always has one file to report, which makes the run
    // exit 1.
    writeFile(root + QStringLiteral("/notes.png"), "not a picture");
}

// The command line in the user's language: its help (Qt's parser words too), a check message,
// a report and the summary; under C, and for an English user, the texts as written.
TEST(CliProgram, SpeaksTheUsersLanguage) {
    Sandbox box;
    writeFile(box.path(QStringLiteral("in/a.png")), pngOf(test::asymmetricImage(9, 7)));
    writeFile(box.path(QStringLiteral("in/bad.png")), pngWithFlippedData());
    ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("out"))));
    // LC_ALL, LC_MESSAGES and LANGUAGE are cleared so only the values given here choose the
    // language; LC_ALL is set only when non-null.
    const auto inLanguage = [&](const char* lcAll, const char* lang) {
        QProcessEnvironment env = box.env();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        if (lcAll) env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(lcAll));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        return env;
    };
    // One good and one damaged picture: 1 written, 1 reported, exit status 1.
    const QStringList run{QStringLiteral("--output"), box.path(QStringLiteral("out")),
                          box.path(QStringLiteral("in/a.png")),
                          box.path(QStringLiteral("in/bad.png"))};
    // A width that is not a number: exit status 2 and a single message line.
    const QStringList badWidth{QStringLiteral("--width"), QStringLiteral("x"),
                               box.path(QStringLiteral("in/a.png"))};

    // German through LANG alone, with nothing overriding it.
    const QProcessEnvironment german = inLanguage(nullptr, "de_DE.UTF-8");
    Ran r = box.run(kProgram, {QStringLiteral("--help")}, &german);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Aufruf: penumbrix-cli [Optionen] PATH...\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Diese Hilfe zeigen und beenden.")));
    r = box.run(kProgram, badWidth, &german);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Bitte geben Sie eine Zahl für die Schattenbreite an.\n"));
    r = box.run(kProgram, run, &german);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QStringLiteral("Fertig.\n"));
    // Exactly the report line and the summary line.
    ASSERT_EQ(r.errLines().size(), 2) << r.err.toStdString();
    EXPECT_EQ(r.errLines()[0], QStringLiteral("penumbrix-cli: ") +
                                   box.path(QStringLiteral("in/bad.png")) +
                                   QStringLiteral(": Ungültiges Bild (Fehler 481)"));
    EXPECT_TRUE(r.errLines()[1].startsWith(
        QStringLiteral("penumbrix-cli: 1 geschrieben, 1 gemeldet, 0 übersprungen in ")))
        << r.err.toStdString();

    using Locale = std::pair<const char*, const char*>;  // LC_ALL (or unset), LANG
    // English expected in all three: LC_ALL=C overriding a German LANG, LANG=C, and an English
    // LANG.
    for (const auto& [lcAll, lang] :
         {Locale{"C", "de_DE.UTF-8"}, Locale{nullptr, "C"}, Locale{nullptr, "en_US.UTF-8"}}) {
        SCOPED_TRACE(std::string(lcAll ? lcAll : "") + " " + lang);
        const QProcessEnvironment english = inLanguage(lcAll, lang);
        r = box.run(kProgram, badWidth, &english);
        EXPECT_EQ(r.err, QStringLiteral("Please specify a shadow width number.\n"));
        r = box.run(kProgram, run, &english);
        EXPECT_EQ(r.out, QStringLiteral("Done.\n"));
        ASSERT_EQ(r.errLines().size(), 2) << r.err.toStdString();
        EXPECT_TRUE(r.errLines()[0].endsWith(QStringLiteral(": Invalid picture (error 481)")));
        EXPECT_TRUE(r.errLines()[1].startsWith(
            QStringLiteral("penumbrix-cli: 1 written, 1 reported, 0 skipped in ")));
        r = box.run(kProgram, {QStringLiteral("--help")}, &english);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: penumbrix-cli [options] PATH...\n")));
        EXPECT_TRUE(r.out.contains(QStringLiteral("\nOptions:\n")));
    }
}

TEST(CliProgram, ShardsUnderGnuParallelAddUpToTheOneMachineRun) {
    // Looked up on the test process's own PATH.
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    ASSERT_FALSE(parallel.isEmpty()) << "GNU parallel is missing (scripts/setup.sh installs it)";
    Sandbox box;
    makePhotos(box.path(QStringLiteral("photos")));
    // "photos" is relative to the sandbox root, the working folder of every run.
    const QStringList common = {QStringLiteral("-q"), QStringLiteral("--width"),
                                QStringLiteral("5"), QStringLiteral("photos")};
    ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("whole"))));
    const Ran whole =
        box.cli(common + QStringList{QStringLiteral("--output"), QStringLiteral("whole")});
    // notes.png is reported, so the status is 1, and with -q it is the only stderr line.
    EXPECT_EQ(whole.status, 1);
    EXPECT_EQ(whole.errLines().size(), 1) << whole.err.toStdString();
    const QMap<QString, QByteArray> expected =
        test::folderDigests(box.path(QStringLiteral("whole")));
    // Sixteen outputs for sixteen pictures, even with a.png and b.png repeated across folders;
    // notes.png gives none.
    ASSERT_EQ(expected.size(), 16);

    // Each shard into a folder of its own: no output is written by two shards.
    for (int k = 1; k <= 4; ++k)
        ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("shard%1").arg(k))));
    // parallel puts each of 1 to 4 from ":::" in place of {}, so the four runs get --output shardK
    // --shard K/4.
    const Ran split = box.run(
        parallel, QStringList{QStringLiteral("--will-cite"), QStringLiteral("penumbrix-cli")} +
                      common +
                      QStringList{QStringLiteral("--output"), QStringLiteral("shard{}"),
                                  QStringLiteral("--shard"), QStringLiteral("{}/4"),
                                  QStringLiteral(":::"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4")});
    // GNU parallel exits with the number of jobs that failed.
    EXPECT_EQ(split.status, 1) << "one shard reports the file that is no picture";
    EXPECT_EQ(split.errLines().size(), 1) << split.err.toStdString();
    QMap<QString, QByteArray> together;
    int nonEmpty = 0;
    for (int k = 1; k <= 4; ++k) {
        const QMap<QString, QByteArray> shard =
            test::folderDigests(box.path(QStringLiteral("shard%1").arg(k)));
        nonEmpty += shard.isEmpty() ? 0 : 1;
        for (auto it = shard.begin(); it != shard.end(); ++it) {
            // A key already present means two shards wrote the same output.
            EXPECT_FALSE(together.contains(it.key())) << it.key().toStdString() << " written twice";
            together.insert(it.key(), it.value());
        }
    }
    // The split spreads work so that every one of the four shards writes something.
    EXPECT_EQ(nonEmpty, 4);
    // Together the shards give exactly the outputs, and the bytes, of the one-machine run.
    EXPECT_EQ(together, expected);

    // A stopped run resumes: shards 1 and 3 ran, then all four with --skip-existing; what the
    // first run wrote is not written again.
    ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("shared"))));
    // The same sharded command into one shared folder, with --skip-existing; the shard numbers are
    // appended per call.
    const QStringList sharded =
        QStringList{QStringLiteral("--will-cite"), QStringLiteral("penumbrix-cli")} + common +
        QStringList{
            QStringLiteral("--skip-existing"), QStringLiteral("--output"), QStringLiteral("shared"),
            QStringLiteral("--shard"),         QStringLiteral("{}/4"),     QStringLiteral(":::")};
    // Only shards 1 and 3 run first, standing in for a run stopped partway.
    box.run(parallel, sharded + QStringList{QStringLiteral("1"), QStringLiteral("3")});
    // Inode of each file from the first run; replacing a file with a new one would give it a new
    // inode.
    QMap<QString, ino_t> first;
    for (const QString& name : QDir(box.path(QStringLiteral("shared"))).entryList(QDir::Files)) {
        struct stat st {};
        ASSERT_EQ(
            ::stat(QFile::encodeName(box.path(QStringLiteral("shared/") + name)).constData(), &st),
            0);
        first.insert(name, st.st_ino);
    }
    ASSERT_FALSE(first.isEmpty());
    // Fewer than 16 files, so shards 2 and 4 have work left.
    ASSERT_LT(first.size(), 16);
    box.run(parallel, sharded + QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                            QStringLiteral("3"), QStringLiteral("4")});
    // After the resumed run, the shared folder matches the one-machine run.
    EXPECT_EQ(test::folderDigests(box.path(QStringLiteral("shared"))), expected);
    for (auto it = first.begin(); it != first.end(); ++it) {
        struct stat st {};
        ASSERT_EQ(
            ::stat(QFile::encodeName(box.path(QStringLiteral("shared/") + it.key())).constData(),
                   &st),
            0);
        EXPECT_EQ(st.st_ino, it.value()) << it.key().toStdString() << " was written again";
    }
}

// The shell text of the README block that follows "<!-- example: NAME -->".
QString readmeExample(const QString& name) {
    // README.md from the source tree; an unreadable file gives an empty string, which callers
    // assert against.
    QFile f(QStringLiteral(PENUMBRIX_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    // Marker line, a line feed, an opening fence with an optional lowercase language tag, then a
    // lazy capture up to the next fence: for "<!-- example: list -->\n```sh\nA\n```" the capture
    // is "A\n".
    const QRegularExpression block(
        "<!-- example: " + QRegularExpression::escape(name) + " -->\\n```[a-z]*\\n(.*?)```",
        QRegularExpression::DotMatchesEverythingOption);
    return block.match(text).captured(1);
}

TEST(CliProgram, LargeBatchExamplesOfTheReadmeAddUpToTheOneMachineRun) {
    Sandbox box;
    makePhotos(box.path(QStringLiteral("photos")));
    const QString list = readmeExample(QStringLiteral("list"));
    ASSERT_FALSE(list.isEmpty());
    // The one-machine run of the same list: rows with one name are numbered in list order.
    ASSERT_EQ(box.shell(list, box.env()).status, 0);
    ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("whole"))));
    // The one-machine run reads the names from photos.list, the file the list script wrote.
    box.cli({QStringLiteral("-q"), QStringLiteral("--output"), QStringLiteral("whole"),
             QStringLiteral("--files-from"), QStringLiteral("photos.list")});
    const QMap<QString, QByteArray> expected =
        test::folderDigests(box.path(QStringLiteral("whole")));
    ASSERT_EQ(expected.size(), 16);

    const QString yaml = readmeExample(QStringLiteral("kubernetes"));
    // The command is the single-quoted item of the YAML list that starts with penumbrix-cli;
    // completions gives the number of indexed runs.
    const QString k8sCommand =
        QRegularExpression(QStringLiteral("- '(penumbrix-cli [^']*)'")).match(yaml).captured(1);
    const int k8sCount =
        QRegularExpression(QStringLiteral("completions: (\\d+)")).match(yaml).captured(1).toInt();
    const QString slurm = readmeExample(QStringLiteral("slurm"));
    // The Slurm array runs from 1 to the N of --array=1-N.
    const int slurmTasks =
        QRegularExpression(QStringLiteral("--array=1-(\\d+)")).match(slurm).captured(1).toInt();
    QString ssh = readmeExample(QStringLiteral("parallel-ssh"));
    // This machine stands in for the hosts.
    ssh.replace(
        QRegularExpression(QStringLiteral("^hosts=.*$"), QRegularExpression::MultilineOption),
        QStringLiteral("hosts=:"));

    // With no variable, from and to are both 0, so the script runs exactly once.
    const struct {
        const char* name;
        QString script;
        const char* variable;  // set to each value in turn, one run of the script each
        int from, to;
    } cases[] = {
        {"parallel", readmeExample(QStringLiteral("parallel")), nullptr, 0, 0},
        {"parallel over ssh", ssh, nullptr, 0, 0},
        {"slurm", slurm, "SLURM_ARRAY_TASK_ID", 1, slurmTasks},
        {"kubernetes", k8sCommand, "JOB_COMPLETION_INDEX", 0, k8sCount - 1},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.script.isEmpty()) << c.name;
        // Each case starts with no shadows folder and a list made anew by the list script.
        QDir(box.path(QStringLiteral("shadows"))).removeRecursively();
        QFile::remove(box.path(QStringLiteral("photos.list")));
        const Ran prepared = box.shell(list, box.env());
        ASSERT_EQ(prepared.status, 0) << prepared.err.toStdString();
        int runs = 0;
        // Kubernetes indices run 0 to count-1 and Slurm task ids 1 to N, one script run per value.
        for (int value = c.from; value <= c.to; ++value) {
            QProcessEnvironment env = box.env();
            if (c.variable) env.insert(QLatin1String(c.variable), QString::number(value));
            const Ran r = box.shell(c.script, env);
            // An indexed run is one shard: status 0 unless its stderr names notes.png, then 1; the
            // parallel cases run every shard in one script and so always expect 1.
            EXPECT_EQ(r.status, c.variable && !r.err.contains(QStringLiteral("notes.png")) ? 0 : 1)
                << c.name << " " << value << r.err.toStdString();
            ++runs;
        }
        // Indexed cases must have run more than once, the others at least once.
        EXPECT_GT(runs, c.variable ? 1 : 0) << c.name;
        // Whichever way the batch was split, shadows ends up equal to the one-machine output.
        EXPECT_EQ(test::folderDigests(box.path(QStringLiteral("shadows"))), expected) << c.name;
    }
}

// An interrupt stops the run: the files begun are finished, nothing is left half-made, the
// run says how far it came and exits with 130; a second interrupt ends it at once, also
// leaving nothing half-made.
TEST(CliInterrupt, StopsAfterTheFilesBegunAndLeavesNoPartialFile) {
    // SIGHUP (the terminal or ssh connection closed) stops the run as Control-C does.
    const struct {
        // Which signal is sent and how many times in a row.
        int signal;
        int times;
    } cases[] = {{SIGINT, 1}, {SIGINT, 2}, {SIGHUP, 1}};
    for (const auto& c : cases) {
        const int interrupts = c.times;
        Sandbox box;
        ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("out")));
        // --verbose prints progress such as "1/300" on stderr, which the test waits for; -j 2
        // works on two files at a time.
        QStringList args{
            QStringLiteral("--verbose"),    QStringLiteral("-j"),  QStringLiteral("2"),
            QStringLiteral("--format"),     QStringLiteral("bmp"), QStringLiteral("--output"),
            box.path(QStringLiteral("out"))};
        const QImage picture = test::asymmetricImage(900, 700);
        // Only p0.png is encoded; the other 299 are copies of it.
        for (int i = 0; i < 300; ++i) {
            const QString name = box.path(QStringLiteral("p%1.png").arg(i));
            if (i == 0) {
                ASSERT_TRUE(picture.save(name, "PNG", 0));
            } else {
                ASSERT_TRUE(QFile::copy(box.path(QStringLiteral("p0.png")), name));
            }
            args << name;
        }
        QProcess p;
        p.setProcessEnvironment(box.env());
        p.setReadChannel(QProcess::StandardError);
        p.start(kProgram, args);
        ASSERT_TRUE(p.waitForStarted());
        // Interrupted once the first file is reported done.
        QByteArray err;
        while (!err.contains("1/300") && p.waitForReadyRead(60000)) err += p.readAllStandardError();
        ASSERT_TRUE(err.contains("1/300")) << err.toStdString();
        // Two signals sent back to back exercise the second interrupt that ends the run at once.
        for (int i = 0; i < interrupts; ++i) ::kill(static_cast<pid_t>(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(60000));
        err += p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // Exit status 130 whether the run stopped after one signal or two.
        EXPECT_EQ(p.exitCode(), 130) << err.toStdString();
        // The summary is checked only for a single interrupt, since a second one ends the run
        // without it.
        if (interrupts == 1) {
            EXPECT_TRUE(QString::fromLocal8Bit(err).contains(QRegularExpression(
                QStringLiteral("penumbrix-cli: stopped: \\d+ written, \\d+ not begun\n"))))
                << err.toStdString();
        }
        // Hidden files are listed too, so a dot-named leftover would be counted and fail the name
        // check.
        const QStringList left = QDir(box.path(QStringLiteral("out")))
                                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // At least the file reported done is there, and fewer than 300 shows the run stopped
        // early.
        EXPECT_GE(left.size(), 1);
        EXPECT_LT(left.size(), 300);
        for (const QString& name : left) {
            EXPECT_TRUE(name.endsWith(QStringLiteral("-shadowed.bmp"))) << name.toStdString();
            // Every leftover decodes whole at the full size: 900x700 grows by 14 on each side to
            // 914x714.
            EXPECT_EQ(QImage(box.path(QStringLiteral("out/") + name)).size(), QSize(914, 714))
                << name.toStdString();
        }
    }
}

// Pictures p0.png ... for the runs below, and the arguments that name them.
QStringList makePictures(const Sandbox& box, int count, QSize size) {
    QStringList names;
    // Only p0.png is encoded; the rest are copies. A count of 0 still writes p0.png but returns no
    // names.
    const QString first = box.path(QStringLiteral("in/p0.png"));
    EXPECT_TRUE(QDir().mkpath(box.path(QStringLiteral("in"))));
    EXPECT_TRUE(test::asymmetricImage(size.width(), size.height()).save(first, "PNG", 0));
    for (int i = 0; i < count; ++i) {
        const QString name = box.path(QStringLiteral("in/p%1.png").arg(i));
        if (i > 0) {
            EXPECT_TRUE(QFile::copy(first, name));
        }
        names << name;
    }
    return names;
}

// SIGKILL (or a power cut, an out-of-memory kill) at any instant of a run leaves only whole
// outputs, each the one a full run writes, and no other file.
TEST(CliKill, AKillAtAnyInstantLeavesOnlyWholeOutputs) {
    Sandbox box;
    // Forty pictures of 700x500, encoded as JPEG output.
    const int n = 40;
    const QStringList pictures = makePictures(box, n, QSize(700, 500));
    const QStringList common{QStringLiteral("-j"),       QStringLiteral("2"),
                             QStringLiteral("--width"),  QStringLiteral("14"),
                             QStringLiteral("--format"), QStringLiteral("jpg")};
    ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("ref")));
    ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("out")));
    // The reference run of the same options into ref, which must finish with status 0.
    ASSERT_EQ(box.cli(QStringList(common) << QStringLiteral("-q") << QStringLiteral("--output")
                                          << box.path(QStringLiteral("ref")) << pictures)
                  .status,
              0);
    const QMap<QString, QByteArray> whole = test::folderDigests(box.path(QStringLiteral("ref")));
    ASSERT_EQ(whole.size(), n);

    // Killed once the run has done this many files; 0: as soon as it has started.
    for (const int after : {0, 1, 3, 7, 12, 18, 25, 31, 36, 39}) {
        QProcess p;
        p.setProcessEnvironment(box.env());
        p.setReadChannel(QProcess::StandardError);
        // --verbose is added so progress lines tell when to kill.
        p.start(kProgram, QStringList(common)
                              << QStringLiteral("--verbose") << QStringLiteral("--output")
                              << box.path(QStringLiteral("out")) << pictures);
        ASSERT_TRUE(p.waitForStarted());
        // The progress text after `after` files, for example "7/40 " for after = 7.
        const QByteArray mark = QByteArray::number(after) + '/' + QByteArray::number(n) + ' ';
        QByteArray err;
        // For after = 0 the loop is skipped and the kill comes right after the start.
        while (after > 0 && !err.contains(mark) && p.waitForReadyRead(60000))
            err += p.readAllStandardError();
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(60000));
        // A file may be missing, but each one present must be a reference name with the reference
        // bytes.
        const QMap<QString, QByteArray> left = test::folderDigests(box.path(QStringLiteral("out")));
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            ASSERT_TRUE(whole.contains(it.key()))
                << "killed after " << after << ": " << it.key().toStdString();
            EXPECT_EQ(it.value(), whole.value(it.key()))
                << "killed after " << after << ": " << it.key().toStdString();
        }
    }
}

// Control-C at a terminal goes to the whole process group; the metafile helpers drawing the
// rows begun must not die with the run's stop request.
TEST(CliInterrupt, ControlCToTheProcessGroupFinishesTheMetafilesBegun) {
    Sandbox box;
    ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("out")));
    const QString sample =
        QStringLiteral(PENUMBRIX_SOURCE_DIR) + QStringLiteral("/resources/Samples/sailboat.wmf");
    // Sixty copies of a sample metafile, so helper processes are busy when the signal comes.
    QStringList args{QStringLiteral("--verbose"), QStringLiteral("-j"), QStringLiteral("2"),
                     QStringLiteral("--output"), box.path(QStringLiteral("out"))};
    for (int i = 0; i < 60; ++i) {
        const QString name = box.path(QStringLiteral("m%1.wmf").arg(i));
        ASSERT_TRUE(QFile::copy(sample, name));
        args << name;
    }
    QProcess p;
    p.setProcessEnvironment(box.env());
    p.setReadChannel(QProcess::StandardError);
    // Runs in the child before the program starts, making it the leader of its own process group,
    // so the negative pid below reaches it and its helpers but not the test.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });  // as a shell starts a job
    p.start(kProgram, args);
    ASSERT_TRUE(p.waitForStarted());
    QByteArray err;
    while (!err.contains("2/60") && p.waitForReadyRead(60000)) err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("2/60")) << err.toStdString();
    ::kill(-static_cast<pid_t>(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    err += p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 130) << err.toStdString();
    // No "error" on stderr shows no helper failed when the signal reached it.
    EXPECT_FALSE(err.contains("error")) << err.toStdString();
    const QStringList written = QDir(box.path(QStringLiteral("out"))).entryList(QDir::Files);
    for (const QString& name : written) {
        EXPECT_FALSE(QImage(box.path(QStringLiteral("out/") + name)).isNull())
            << name.toStdString();
    }
    const QRegularExpressionMatch stopped =
        QRegularExpression(QStringLiteral("stopped: (\\d+) written"))
            .match(QString::fromLocal8Bit(err));
    ASSERT_TRUE(stopped.hasMatch()) << err.toStdString();
    // The count in the stopped message equals the files actually left in out.
    EXPECT_EQ(stopped.captured(1).toInt(), written.size());
}

// The limit on open files bounds how much a run holds open, whatever --jobs asks: under a
// limit of 64, 256 jobs still write every row.
TEST(CliLimits, ALowLimitOnOpenFilesCostsSpeedNotRows) {
    Sandbox box;
    const int n = 600;
    const QStringList pictures = makePictures(box, n, QSize(24, 16));
    ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("out")));
    QProcess p;
    p.setProcessEnvironment(box.env());
    p.setChildProcessModifier([] {
        // Soft and hard limits of 64 open files, set in the child before the program starts.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    // 256 jobs, far above what 64 open files allow at once.
    p.start(kProgram, QStringList{QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("256"),
                                  QStringLiteral("--output"), box.path(QStringLiteral("out"))} +
                          pictures);
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.left(2000).toStdString();
    // Every one of the 600 pictures was written.
    EXPECT_EQ(QDir(box.path(QStringLiteral("out"))).entryList(QDir::Files).size(), n);
}

// A reader that goes away early only silences the messages: the run still writes every file
// and ends as usual.
TEST(CliPipe, AClosedPipeOnlySilencesTheMessages) {
    Sandbox box;
    const QStringList pictures = makePictures(box, 30, QSize(300, 200));
    ASSERT_TRUE(QDir(box.path()).mkpath(QStringLiteral("out")));
    QStringList quoted;
    // Each path is single-quoted for bash.
    for (const QString& p : pictures) quoted << u'\'' + p + u'\'';
    // head reads two lines and exits, closing the pipe while the run still prints; PIPESTATUS[0]
    // is penumbrix-cli's own exit status, echoed to stdout.
    const Ran r = box.run(
        QStringLiteral("/bin/bash"),
        {QStringLiteral("-c"), QStringLiteral("penumbrix-cli --verbose -j 2 --output out %1 2>&1 | "
                                              "head -n 2 >/dev/null; echo \"${PIPESTATUS[0]}\"")
                                   .arg(quoted.join(u' '))});
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("0")) << r.err.toStdString();
    // All 30 outputs were written even though the reader of the messages went away.
    EXPECT_EQ(test::folderDigests(box.path(QStringLiteral("out"))).size(), 30);
}

}  // namespace
}  // namespace penumbrix
