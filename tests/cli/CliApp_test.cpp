// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"

#include "cli/CliConsole.h"
#include "cli/CliHarness.h"
#include "cli/PathList.h"
#include "support/FakeServices.h"
#include "support/ImageCompare.h"
#include "support/ImageFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

#include <functional>

namespace penumbrix {
namespace {

using test::CliResult;

// Anchored at both ends: the written, reported and skipped counts, then the elapsed seconds with
// one decimal, as in "penumbrix-cli: 1 written, 0 reported, 0 skipped in 0.2 s".
const QRegularExpression kSummary(QStringLiteral(
    R"(^penumbrix-cli: (\d+) written, (\d+) reported, (\d+) skipped in \d+\.\d s$)"));

// The figures of the summary line, "" when `line` is none.
QString summaryFigures(const QString& line) {
    // For that example this returns "1 0 0"; any other line gives an empty QString, so a
    // comparison with expected figures fails instead of matching by chance.
    const QRegularExpressionMatch m = kSummary.match(line);
    return m.hasMatch() ? m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3) : QString();
}

// The lines `err` leaves on a terminal: each erase ("\r" ESC "[K") starts its line afresh.
QStringList screenLines(const QString& err) {
    QStringList lines;
    // The erase is four characters: carriage return, ESC, '[' and 'K'.
    const QString erase = QStringLiteral("\r\x1b[K");
    for (const QString& line : err.split(u'\n')) {
        // Only the text after the last erase on a line stays visible: "\r\x1b[K2/2
        // [...]\r\x1b[Kpenumbrix-cli: ..." keeps just the summary.
        const qsizetype at = line.lastIndexOf(erase);
        const QString shown = at < 0 ? line : line.mid(at + erase.size());
        // A line that ends in an erase shows nothing and is dropped, as is the empty piece after a
        // final line feed.
        if (!shown.isEmpty()) lines << shown;
    }
    return lines;
}

// Each test gets a fresh input folder, output folder and set of fake services; every run goes
// through the fakes, so stored settings come from fakes.store, and tests check that its writes
// list stays empty.
class CliTest : public ::testing::Test {
  protected:
    // An ASSERT in SetUp aborts the test before its body when either temporary folder could not be
    // made.
    void SetUp() override {
        ASSERT_TRUE(in.isValid());
        ASSERT_TRUE(out.isValid());
    }
    // Creates the folders named in name first; the picture is saved as a w x h PNG whatever the
    // extension, 12 x 12 unless sizes are given.
    QString writeInput(const QString& name, int w = 12, int h = 12) {
        const QString path = in.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(test::asymmetricImage(w, h).save(path, "PNG"));
        return path;
    }
    // Writes the bytes as given, with no folders made; the QFile closes when it goes out of scope
    // at return, so the file is complete before the path is used.
    QString writeBytes(const QString& name, const QByteArray& bytes) {
        const QString path = in.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // BMP output into `out` at width 4, then `more`.
    QStringList bmpArgs(const QStringList& more) const {
        // Width 4 grows a 12 x 12 input to 16 x 16; more follows these options, so paths come
        // after them.
        return QStringList{QStringLiteral("--width"),  QStringLiteral("4"),
                           QStringLiteral("--format"), QStringLiteral("bmp"),
                           QStringLiteral("--output"), out.path()} +
               more;
    }
    QString outPath(const QString& name) const { return out.filePath(name); }
    // terminal has the harness treat stderr as a terminal; input is what the CLI reads from stdin.
    CliResult run(const QStringList& args, bool terminal = false, const QByteArray& input = {}) {
        return test::runCliWith(args, fakes, terminal, input);
    }

    QTemporaryDir in, out;
    test::FakeServices fakes;
};

TEST_F(CliTest, RunsTheBatchSaysDoneAndSumsUp) {
    const QString a = writeInput(QStringLiteral("a.png"));
    const CliResult r = run(bmpArgs({a}));
    EXPECT_EQ(r.status, cliexit::kOk) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Done.\n"));
    ASSERT_EQ(r.errLines().size(), 1) << r.err.toStdString();
    // Without a terminal and without --verbose, the only stderr line is the summary: one written,
    // none reported, none skipped.
    EXPECT_EQ(summaryFigures(r.errLines()[0]), QStringLiteral("1 0 0")) << r.err.toStdString();
    EXPECT_EQ(QImage(outPath(QStringLiteral("a-shadowed.bmp"))).size(), QSize(16, 16));
    // The run reads its settings but stores nothing.
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}

TEST_F(CliTest, DefaultsComeFromTheStore) {
    const QString a = writeInput(QStringLiteral("a.png"));
    // A stored width of 2 grows the 12 x 12 input to 14 x 14; with no options given, the output
    // folder also comes from the store.
    fakes.store.values.insert(QStringLiteral("Shadow Width"), QStringLiteral("2"));
    fakes.store.values.insert(QStringLiteral("Option1"), QStringLiteral("TRUE"));
    fakes.store.values.insert(QStringLiteral("Output Folder"), out.path());
    const CliResult r = run({a});
    EXPECT_EQ(r.status, cliexit::kOk) << r.err.toStdString();
    // With no --format and no stored Save Format, the output is BMP.
    EXPECT_EQ(QImage(outPath(QStringLiteral("a-shadowed.bmp"))).size(), QSize(14, 14));
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}

TEST_F(CliTest, TheStoredFormatNameDecidesAndFormatOverridesIt) {
    const QString a = writeInput(QStringLiteral("a.png"));
    fakes.store.values.insert(QStringLiteral("Option1"), QStringLiteral("True"));
    // With no --format the stored name picks WebP; --format wins over it, whatever its letter
    // case.
    fakes.store.values.insert(QStringLiteral("Save Format"), QStringLiteral("webp"));
    const struct {
        QStringList args;
        const char* output;
    } cases[] = {
        {{}, "a-shadowed.webp"},
        {{QStringLiteral("--format"), QStringLiteral("PNG")}, "a-shadowed.png"},
        {{QStringLiteral("--format"), QStringLiteral("bmp")}, "a-shadowed.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const CliResult r = run(c.args + QStringList{QStringLiteral("--width"), QStringLiteral("2"),
                                                     QStringLiteral("--output"), out.path(), a});
        EXPECT_EQ(r.status, cliexit::kOk) << r.err.toStdString();
        // Width 2 gives 14 x 14 in every format.
        EXPECT_EQ(QImage(outPath(QString::fromLatin1(c.output))).size(), QSize(14, 14));
    }
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}

TEST_F(CliTest, CheckMessagesExitWithTwo) {
    // Exists but holds no files, so the run has no rows.
    const QString empty = in.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--width"), QStringLiteral("abc"), QStringLiteral("x.png")},
         "Please specify a shadow width number."},
        {{QStringLiteral("--width"), QStringLiteral("101"), QStringLiteral("x.png")},
         "Number should be between 1 and 100"},
        {{QStringLiteral("--output"), in.filePath(QStringLiteral("gone")), QStringLiteral("x.png")},
         "Folder does not exist. Please select another folder."},
        // A folder with no files: the list holds no row.
        {{empty}, "No files added."},
    };
    for (const auto& c : cases) {
        // --output out.path() comes first; in the third case the later --output wins, and that is
        // what yields the missing-folder message.
        QStringList args = {QStringLiteral("--output"), out.path()};
        args << c.args;
        const CliResult r = run(args);
        // x.png does not exist, yet each case ends on its settings check, which comes before any
        // look at the files.
        EXPECT_EQ(r.status, cliexit::kUsage) << c.message;
        // These checks print only the message, with no "penumbrix-cli:" prefix and no help hint,
        // unlike argument errors, and nothing on stdout.
        EXPECT_EQ(r.err, QString::fromUtf8(c.message) + u'\n');
        EXPECT_TRUE(r.out.isEmpty()) << c.message;
    }
}

// Every report is one line naming the file it concerns, whether stderr is a terminal or not.
TEST_F(CliTest, ReportsNameTheirFile) {
    const QString good = writeInput(QStringLiteral("good.png"));
    const QString missing = in.filePath(QStringLiteral("missing.png"));
    // A PNG that stops after its header: found, but not readable as a picture.
    const QString damaged = writeBytes(QStringLiteral("damaged.png"), test::pngHeaderOnly({8, 8}));
    const QString blocked = writeInput(QStringLiteral("blocked.png"));
    // A folder holds the output name of `blocked`, so writing it fails.
    ASSERT_TRUE(QDir().mkpath(outPath(QStringLiteral("blocked-shadowed.bmp"))));
    const struct {
        QString row;
        QString line;
    } cases[] = {
        {missing, "penumbrix-cli: " + missing + ": File not found (error 53)"},
        {damaged, "penumbrix-cli: " + damaged + ": Invalid picture (error 481)"},
        {blocked, "penumbrix-cli: " + outPath(QStringLiteral("blocked-shadowed.bmp")) +
                      ": Path/File access error (error 75): is a folder"},
    };
    for (const bool terminal : {false, true}) {
        for (const auto& c : cases) {
            // -q leaves out the summary, so the one stderr line is the report; the good row still
            // runs, the status says something was reported, and stdout still says Done.
            const CliResult r = run(bmpArgs({QStringLiteral("-q"), c.row, good}), terminal);
            EXPECT_EQ(r.status, cliexit::kReported);
            // The same exact output with and without a terminal: under -q no progress line is
            // drawn.
            EXPECT_EQ(r.err, c.line + u'\n') << terminal;
            EXPECT_EQ(r.out, QStringLiteral("Done.\n"));
        }
    }
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("good-shadowed.bmp"))));
    // A path with a line feed keeps its report on one line.
    const QString odd = in.filePath(QStringLiteral("two\nlines.png"));
    // The line feed in the path is shown as '?', so the report stays on one line.
    const CliResult r = run(bmpArgs({QStringLiteral("-q"), odd}));
    EXPECT_EQ(r.errLines(),
              QStringList{"penumbrix-cli: " + in.filePath(QStringLiteral("two?lines.png")) +
                          ": File not found (error 53)"});
    // What a message cannot say is said after it; an absurd path is shown by its ends.
    const QString longName = writeInput(QString(250, u'n') + QStringLiteral(".png"));
    // About a million characters: the report keeps kShownEnds characters from each end and gives
    // the count of the rest, the size minus twice kShownEnds, in between.
    const QString absurd = in.filePath(QString(qsizetype(1) << 20, u'a'));
    // Exactly NAME_MAX characters is still a legal name, so this reports the file as missing, not
    // the name as too long.
    const QString lastName = in.filePath(QString(NAME_MAX, u'm'));
    const struct {
        const char* name;
        QStringList args;
        QString line;
    } troubles[] = {
        {"an output name too long",
         {longName},
         "penumbrix-cli: " + outPath(QString(250, u'n') + QStringLiteral("-shadowed.bmp")) +
             ": Path/File access error (error 75): name too long"},
        {"the longest name, missing",
         {lastName},
         "penumbrix-cli: " + lastName + ": File not found (error 53)"},
        {"an absurd path",
         {absurd},
         "penumbrix-cli: " + absurd.left(kShownEnds) +
             QStringLiteral("[... %1 characters ...]").arg(absurd.size() - 2 * kShownEnds) +
             absurd.right(kShownEnds) + ": Path/File access error (error 75): name too long"},
        {"a folder as a list",
         {QStringLiteral("--files-from"), in.path(), good},
         "penumbrix-cli: " + in.path() + ": Path/File access error (error 75): is a folder"},
    };
    for (const auto& t : troubles) {
        const CliResult said = run(bmpArgs(QStringList{QStringLiteral("-q")} + t.args));
        // Each trouble must leave exactly one stderr line.
        EXPECT_EQ(said.errLines(), QStringList{t.line}) << t.name;
    }
}

TEST_F(CliTest, AFailingFolderScanNamesTheFolder) {
    const QString tree = in.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree));
    // The fake file service fails the scan of tree with permission denied; the report names the
    // folder, not a file in it, and even --list ends with the reported status.
    fakes.files.wordFailures.insert(tree, err::kPermissionDenied);
    const CliResult r = run(bmpArgs({QStringLiteral("-q"), QStringLiteral("--list"), tree}));
    EXPECT_EQ(r.status, cliexit::kReported);
    EXPECT_EQ(r.errLines(),
              QStringList{"penumbrix-cli: " + tree + ": Permission denied (error 70)"});
}

// A folder the scan does not take is never left out without a word, in a run or a --list.
TEST_F(CliTest, FoldersTheScanLeavesOutAreReported) {
    // The length of the input folder's path plus its separator.
    const int base = static_cast<int>(in.path().size()) + 1;
    // Leaves room for a deep folder name of at least 60 characters.
    ASSERT_LT(base, 200);
    // deep is 259 characters long, so it is still entered and a.png found, while deep/below, 265
    // long, is left out; that is what the note reports.
    const QString deep = in.filePath(QString(260 - base - 1, u'd'));  // deep + "/" is 260 long
    // writeInput takes a name relative to in, so the folder's own prefix is cut off.
    const QString a = writeInput(deep.mid(base) + QStringLiteral("/a.png"));
    writeInput(deep.mid(base) + QStringLiteral("/below/b.png"));
    // A control character in a folder name: the note shows it as '?' and that folder is left out.
    writeInput(QStringLiteral("odd\u0001/c.png"));
    const QString note =
        "penumbrix-cli: " + deep +
        ": sub-folders left out: folders are entered only while their path is shorter than 260 "
        "characters";
    const QString odd = "penumbrix-cli: " + in.filePath(QStringLiteral("odd?")) +
                        ": folder left out: its name holds a control character, \"?\" or bytes "
                        "that are no UTF-8";
    for (const bool list : {true, false}) {
        const CliResult r =
            run(bmpArgs({list ? QStringLiteral("--list") : QStringLiteral("-q"), deep, in.path()}));
        EXPECT_EQ(r.status, cliexit::kReported) << list;
        // The deep folder is reached twice, so its note comes twice, in the order of the scan.
        EXPECT_EQ(r.errLines(), (QStringList{note, odd, note})) << list;
        if (list) {
            // The same row twice: the list keeps duplicates, and neither b.png below the deep
            // folder nor c.png in the odd one appears.
            EXPECT_EQ(r.out, a + u'\n' + a + u'\n') << list;
        }
    }
    // The -q run wrote the output of a.png.
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("a-shadowed.bmp"))));
}

TEST_F(CliTest, ChatterFollowsQuietVerboseAndTheTerminal) {
    const QString a = writeInput(QStringLiteral("a.png"));
    const QString missing = in.filePath(QStringLiteral("missing.png"));
    const QString report = "penumbrix-cli: " + missing + ": File not found (error 53)";
    // With --verbose each row gets a line numbered over the two rows: the written one shows input
    // and output, the failed one says not written.
    const QString fileLine =
        "penumbrix-cli: 1/2 " + a + " -> " + outPath(QStringLiteral("a-shadowed.bmp"));
    const QString noFileLine = "penumbrix-cli: 2/2 " + missing + ": not written";
    // The bar is drawn only on a terminal and not under quiet; file lines come only with
    // --verbose; the summary comes unless quiet.
    const struct {
        bool terminal;
        const char* flag;
        bool bar;
        bool fileLines;
        bool summary;
    } cases[] = {
        {false, nullptr, false, false, true},  {false, "--verbose", false, true, true},
        {false, "-q", false, false, false},    {true, nullptr, true, false, true},
        {true, "--verbose", true, true, true}, {true, "--quiet", false, false, false},
    };
    for (const auto& c : cases) {
        QStringList args = {a, missing};
        if (c.flag) args.prepend(QString::fromLatin1(c.flag));
        const CliResult r = run(bmpArgs(args), c.terminal);
        const std::string what =
            (c.terminal ? "terminal " : "file ") + std::string(c.flag ? c.flag : "");
        EXPECT_EQ(r.status, cliexit::kReported) << what;
        EXPECT_EQ(r.out, QStringLiteral("Done.\n")) << what;

        // The progress line: drawn in place, "2/2" at the end, erased before the summary.
        EXPECT_EQ(r.err.contains(QStringLiteral("\x1b[K")), c.bar) << what;
        if (c.bar) {
            // The last redraw shows 2/2 right after an erase.
            EXPECT_TRUE(r.err.contains(QStringLiteral("\r\x1b[K2/2 [")));
            EXPECT_TRUE(r.err.contains(QStringLiteral("MP/s")));
            // Past the four-character erase, what follows must be the summary: the bar is wiped
            // before the summary is printed.
            const qsizetype lastErase = r.err.lastIndexOf(QStringLiteral("\r\x1b[K"));
            EXPECT_TRUE(
                r.err.mid(lastErase + 4).startsWith(QStringLiteral("penumbrix-cli: 1 written")))
                << r.err.mid(lastErase).toStdString();
        }
        const QStringList lines = screenLines(r.err);
        EXPECT_TRUE(lines.contains(report)) << what << r.err.toStdString();
        EXPECT_EQ(lines.contains(fileLine), c.fileLines) << what << r.err.toStdString();
        EXPECT_EQ(lines.contains(noFileLine), c.fileLines) << what;
        EXPECT_EQ(!lines.isEmpty() && summaryFigures(lines.back()) == QStringLiteral("1 1 0"),
                  c.summary)
            << what << r.err.toStdString();
        // The report always, two file lines with --verbose, and the summary unless quiet; progress
        // redraws leave no line of their own.
        EXPECT_EQ(lines.size(), 1 + (c.fileLines ? 2 : 0) + (c.summary ? 1 : 0))
            << what << r.err.toStdString();
    }
}

TEST_F(CliTest, FilesFromListsPathsLikePositionalOnes) {
    const QString a = writeInput(QStringLiteral("a.png"));
    const QString b = writeInput(QStringLiteral("b.png"));
    const QString c = writeInput(QStringLiteral("tree/c.png"));
    const QString lineFeed = writeInput(QStringLiteral("line\nfeed.png"));
    // b, an empty line, then the tree folder, each followed by a line feed.
    const QString lines =
        writeBytes(QStringLiteral("lines.txt"),
                   QFile::encodeName(b + "\n\n" + in.filePath(QStringLiteral("tree")) + '\n'));
    // Two NUL-ended entries; the first path holds a line feed.
    const QString nul = writeBytes(QStringLiteral("nul.bin"), QFile::encodeName(lineFeed) + '\0' +
                                                                  QFile::encodeName(b) + '\0');
    const struct {
        const char* name;
        QStringList args;
        QByteArray input;
        QStringList rows;
    } cases[] = {
        // Positional paths first, then the list's; an empty line names nothing; a folder its tree.
        {"lines", {QStringLiteral("--files-from"), lines, a}, {}, {a, b, c}},
        {"stdin",
         {QStringLiteral("--files-from"), QStringLiteral("-")},
         QFile::encodeName(a + '\n' + b),
         {a, b}},
        {"stdin, no final line feed, CR LF kept",
         {QStringLiteral("--files-from=-")},
         QFile::encodeName(a + "\r\n" + b),
         {a + u'\r', b}},
        {"two lists",
         {QStringLiteral("--files-from"), lines, QStringLiteral("--files-from"),
          QStringLiteral("-")},
         QFile::encodeName(a),
         {b, c, a}},
        {"empty list", {QStringLiteral("--files-from"), QStringLiteral("-"), a}, {}, {a}},
    };
    for (const auto& t : cases) {
        // --list prints rows without running them, so even the path ending in a CR lists with
        // status ok.
        const CliResult r =
            run(bmpArgs(QStringList{QStringLiteral("--list")} + t.args), false, t.input);
        EXPECT_EQ(r.status, cliexit::kOk) << t.name << r.err.toStdString();
        EXPECT_EQ(r.out, t.rows.join(u'\n') + u'\n') << t.name;
    }

    // NUL-separated: a path may hold a line feed.
    const CliResult r = run(
        bmpArgs({QStringLiteral("-q"), QStringLiteral("-0"), QStringLiteral("--files-from"), nul}));
    // -0 makes the file split only at NUL, so the line feed stays inside the first path and its
    // output name keeps it.
    EXPECT_EQ(r.status, cliexit::kOk) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("line\nfeed-shadowed.bmp"))));
    EXPECT_TRUE(QFile::exists(outPath(QStringLiteral("b-shadowed.bmp"))));
    // --null is the long form of -0; the empty entry between the two NULs names nothing.
    const CliResult fromStdin =
        run(bmpArgs({QStringLiteral("--null"), QStringLiteral("--list"),
                     QStringLiteral("--files-from"), QStringLiteral("-")}),
            false, QFile::encodeName(a) + '\0' + '\0' + QFile::encodeName(b));
    EXPECT_EQ(fromStdin.out, a + u'\n' + b + u'\n');

    // A list that cannot be read stops before anything runs.
    const QString gone = in.filePath(QStringLiteral("gone.txt"));
    // An unreadable list ends with exit 2 and its report, and stdout stays empty, so a is not
    // processed.
    const CliResult missing = run(bmpArgs({QStringLiteral("--files-from"), gone, a}));
    EXPECT_EQ(missing.status, cliexit::kUsage);
    EXPECT_EQ(missing.err, "penumbrix-cli: " + gone + ": File not found (error 53)\n");
    EXPECT_TRUE(missing.out.isEmpty());

    // So does one with an entry no path can be: an endless stream ends at once.
    const CliResult endless =
        run(bmpArgs({QStringLiteral("--files-from"), QStringLiteral("/dev/zero"), a}));
    EXPECT_EQ(endless.status, cliexit::kUsage);
    EXPECT_EQ(endless.err,
              QStringLiteral("penumbrix-cli: /dev/zero: line 1 is longer than a path can be "
                             "(%1 bytes)\n")
                  .arg(PATH_MAX));
    EXPECT_TRUE(endless.out.isEmpty());
    // With -0 the same stream is endless empty entries; kMaxEmptyEntries of them in a row end the
    // read.
    const CliResult endlessNul = run(bmpArgs(
        {QStringLiteral("-0"), QStringLiteral("--files-from"), QStringLiteral("/dev/zero"), a}));
    EXPECT_EQ(endlessNul.status, cliexit::kUsage);
    EXPECT_EQ(endlessNul.err,
              QStringLiteral("penumbrix-cli: /dev/zero: %1 empty entries in a row from entry 1: "
                             "this is no list of paths\n")
                  .arg(kMaxEmptyEntries));
}

TEST_F(CliTest, ShardTakesItsShareOfTheWholeList) {
    // Seven rows: three named, four from a folder.
    QStringList all;
    // Rows 1 to 3 are given by name; rows 4 to 7 come from the folder d, in name order.
    for (const char* name : {"r1.png", "r2.png", "r3.png"})
        all << writeInput(QString::fromLatin1(name));
    for (const char* name : {"d/r4.png", "d/r5.png", "d/r6.png", "d/r7.png"})
        all << writeInput(QString::fromLatin1(name));
    // K/N takes the rows whose 1-based place i gives (i - 1) % N == K - 1: 1/3 takes 1, 4, 7 and
    // 2/3 takes 2, 5; 8/9 takes none, as there are only seven rows.
    const struct {
        const char* shard;
        QList<int> rows;
    } cases[] = {
        {"1/1", {1, 2, 3, 4, 5, 6, 7}},
        {"1/3", {1, 4, 7}},
        {"2/3", {2, 5}},
        {"3/3", {3, 6}},
        {"7/7", {7}},
        {"8/9", {}},
    };
    for (const auto& c : cases) {
        // The share is counted over the whole list, after folder d is expanded.
        const CliResult r = run(bmpArgs({QStringLiteral("--list"), QStringLiteral("--shard"),
                                         QString::fromLatin1(c.shard), all[0], all[1], all[2],
                                         in.filePath(QStringLiteral("d"))}));
        QString expected;
        for (int i : c.rows) expected += all[i - 1] + u'\n';
        EXPECT_EQ(r.out, expected) << c.shard;
        EXPECT_EQ(r.status, cliexit::kOk) << c.shard;
    }

    // An empty share is a run with nothing to do, after the checks.
    const CliResult empty =
        run(bmpArgs({QStringLiteral("--shard"), QStringLiteral("3/3"), all[0], all[1]}));
    // Two rows under shard 3/3 leave an empty share, yet the run ends ok, says Done, sums up 0 0 0
    // and writes nothing.
    EXPECT_EQ(empty.status, cliexit::kOk) << empty.err.toStdString();
    EXPECT_EQ(empty.out, QStringLiteral("Done.\n"));
    EXPECT_EQ(summaryFigures(empty.errLines().value(0)), QStringLiteral("0 0 0"));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    // Width 0 is still rejected with an empty share: the checks run before the share is taken.
    const CliResult badWidth =
        run({QStringLiteral("--width"), QStringLiteral("0"), QStringLiteral("--output"), out.path(),
             QStringLiteral("--shard"), QStringLiteral("3/3"), all[0]});
    EXPECT_EQ(badWidth.status, cliexit::kUsage);
    EXPECT_EQ(badWidth.err, QStringLiteral("Number should be between 1 and 100\n"));
}

TEST_F(CliTest, SkipExistingLeavesWrittenOutputsAlone) {
    const QString a = writeInput(QStringLiteral("a.png"));
    const QString b = writeInput(QStringLiteral("b.png"));
    const QString c = writeInput(QStringLiteral("c.png"));
    // `a` was done by an earlier run; `b`'s name is held by a folder, which is no output.
    QFile earlier(outPath(QStringLiteral("a-shadowed.bmp")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    ASSERT_TRUE(QDir().mkpath(outPath(QStringLiteral("b-shadowed.bmp"))));

    const CliResult r =
        run(bmpArgs({QStringLiteral("--skip-existing"), QStringLiteral("--verbose"), a, b, c}));
    EXPECT_EQ(r.status, cliexit::kReported);
    const QStringList lines = r.errLines();
    // The skip note for a, the report for b, b's verbose line, c's line, then the summary.
    ASSERT_EQ(lines.size(), 5) << r.err.toStdString();
    EXPECT_EQ(lines[0], "penumbrix-cli: " + a + ": skipped, " +
                            outPath(QStringLiteral("a-shadowed.bmp")) + " exists");
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("(error 75): is a folder")))
        << lines[1].toStdString();
    // Progress counts only the two rows that were not skipped.
    EXPECT_EQ(lines[2], "penumbrix-cli: 1/2 " + b + ": not written");
    EXPECT_EQ(lines[3],
              "penumbrix-cli: 2/2 " + c + " -> " + outPath(QStringLiteral("c-shadowed.bmp")));
    // One written, one reported, one skipped.
    EXPECT_EQ(summaryFigures(lines[4]), QStringLiteral("1 1 1"));
    QFile kept(earlier.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The placeholder is left untouched.
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));

    // Everything there already: nothing to do, and that is no failure.
    const CliResult again = run(bmpArgs({QStringLiteral("--skip-existing"), a, c}));
    EXPECT_EQ(again.status, cliexit::kOk) << again.err.toStdString();
    EXPECT_EQ(again.out, QStringLiteral("Done.\n"));
    // Both rows skipped, nothing written, and the status is ok.
    EXPECT_EQ(summaryFigures(again.errLines().value(0)), QStringLiteral("0 0 2"));
    // --list shows what a run would still do.
    const CliResult list =
        run(bmpArgs({QStringLiteral("--skip-existing"), QStringLiteral("--list"), a, b, c}));
    // Only b, whose output name is held by a folder, would still run.
    EXPECT_EQ(list.out, b + u'\n');
}

// Rows of one run that would make one output name all keep their picture: the first row keeps
// the name, later ones are numbered in list order. Every shard of the list, --skip-existing and
// --list --verbose agree with the whole run.
TEST_F(CliTest, RowsWithOneOutputNameAreNumberedInListOrderWhateverTheShare) {
    // The sizes differ so each output can be traced back to its row.
    const QString a = writeInput(QStringLiteral("x.png"), 10, 8);
    const QString b = writeInput(QStringLiteral("sub/x.png"), 14, 9);
    const QString c = writeInput(QStringLiteral("y.png"), 7, 7);
    const QString d = writeInput(QStringLiteral("other/x.png"), 9, 13);
    // Whole-run names in list order: x, sub/x and other/x share one base, so the second and fourth
    // rows get -2 and -3.
    const QStringList outputs{
        outPath(QStringLiteral("x-shadowed.bmp")), outPath(QStringLiteral("x-shadowed-2.bmp")),
        outPath(QStringLiteral("y-shadowed.bmp")), outPath(QStringLiteral("x-shadowed-3.bmp"))};

    const CliResult list =
        run(bmpArgs({QStringLiteral("--list"), QStringLiteral("--verbose"),
                     QStringLiteral("--shard"), QStringLiteral("2/2"), a, b, c, d}));
    // Shard 2/2 holds rows 2 and 4, yet they show the numbers the whole list gives them, not
    // x-shadowed and x-shadowed-2.
    EXPECT_EQ(list.out, b + " -> " + outputs[1] + u'\n' + d + " -> " + outputs[3] + u'\n');

    // Shard 2 of 2 first, then the whole list with --skip-existing: each row is written once,
    // under the name the whole run gives it.
    ASSERT_EQ(run(bmpArgs({QStringLiteral("--shard"), QStringLiteral("2/2"), a, b, c, d})).status,
              cliexit::kOk);
    // Only the share's two outputs exist.
    EXPECT_EQ(
        QDir(out.path()).entryList(QDir::Files),
        (QStringList{QStringLiteral("x-shadowed-2.bmp"), QStringLiteral("x-shadowed-3.bmp")}));
    const CliResult rest =
        run(bmpArgs({QStringLiteral("--skip-existing"), QStringLiteral("--verbose"), a, b, c, d}));
    EXPECT_EQ(rest.status, cliexit::kOk) << rest.err.toStdString();
    // The remaining rows, a and c, are written under their whole-run names, while b and d are
    // skipped.
    EXPECT_TRUE(rest.err.contains(a + " -> " + outputs[0])) << rest.err.toStdString();
    EXPECT_TRUE(rest.err.contains(c + " -> " + outputs[2])) << rest.err.toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 4);
    // Each output holds its own row's picture: the rows differ in size.
    for (int i = 0; i < 4; ++i) {
        const QImage written(outputs[i]);
        const QImage input(QStringList{a, b, c, d}[i]);
        // The width-4 shadow adds 4 each way.
        EXPECT_EQ(written.size(), input.size() + QSize(4, 4)) << outputs[i].toStdString();
    }
}

// With --keep-folders, outputs mirror each row's folder below the output folder, relative to
// the folder given; a file given itself goes to the output folder; names still taken in one
// folder are numbered.
TEST_F(CliTest, KeepFoldersMirrorsTheTreesBelowTheOutputFolder) {
    const QString card1 = in.filePath(QStringLiteral("card1"));
    const QString card2 = in.filePath(QStringLiteral("card2"));
    writeInput(QStringLiteral("card1/IMG_1.png"), 10, 8);
    writeInput(QStringLiteral("card1/day/IMG_1.png"), 11, 8);
    writeInput(QStringLiteral("card2/IMG_1.png"), 12, 8);
    writeInput(QStringLiteral("card2/day/deep/IMG_1.png"), 13, 8);
    const QString single = writeInput(QStringLiteral("loose/IMG_1.png"), 14, 8);
    // card1 and card2 are folders, so their trees are mirrored relative to each; the loose file is
    // given itself and goes to the output folder.
    const CliResult r = run(
        bmpArgs({QStringLiteral("--keep-folders"), QStringLiteral("-q"), card1, card2, single}));
    EXPECT_EQ(r.status, cliexit::kOk) << r.err.toStdString();
    // The top IMG_1 of both cards and the loose file all land in the output folder itself, so they
    // are numbered in list order, none, -2 and -3; day/ and day/deep/ hold one each.
    const struct {
        const char* output;
        int width;  // of the row's picture, which tells the rows apart
    } expected[] = {
        {"IMG_1-shadowed.bmp", 10},   {"day/IMG_1-shadowed.bmp", 11},
        {"IMG_1-shadowed-2.bmp", 12}, {"day/deep/IMG_1-shadowed.bmp", 13},
        {"IMG_1-shadowed-3.bmp", 14},
    };
    for (const auto& e : expected)
        EXPECT_EQ(QImage(outPath(QString::fromLatin1(e.output))).width(), e.width + 4) << e.output;
    QStringList all;
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) all << it.next();
    // No output beyond these five exists anywhere below the output folder.
    EXPECT_EQ(all.size(), 5) << all.join(u' ').toStdString();
}

TEST_F(CliTest, BadArgumentsPrintTheProblemAndExitWithTwo) {
    // Argument errors give two lines, the problem and then the help hint; no path counts as an
    // error even when the options are valid.
    const struct {
        QStringList args;
        const char* firstLine;
    } cases[] = {
        {{}, "Usage: penumbrix-cli [options] PATH..."},
        {{QStringLiteral("--width"), QStringLiteral("5")},
         "Usage: penumbrix-cli [options] PATH..."},
        {{QStringLiteral("--bogus"), QStringLiteral("x")},
         "penumbrix-cli: Unknown option 'bogus'."},
        {{QStringLiteral("-x"), QStringLiteral("x")}, "penumbrix-cli: Unknown option 'x'."},
        {{QStringLiteral("--output")}, "penumbrix-cli: Missing value after '--output'."},
        {{QStringLiteral("--format"), QStringLiteral("gif"), QStringLiteral("x")},
         "penumbrix-cli: --format takes bmp, jpg, png or webp"},
        {{QStringLiteral("-q"), QStringLiteral("--verbose"), QStringLiteral("x")},
         "penumbrix-cli: --quiet and --verbose exclude each other"},
        {{QStringLiteral("-0"), QStringLiteral("x")}, "penumbrix-cli: --null needs --files-from"},
        {{QStringLiteral("--shard"), QStringLiteral("0/3"), QStringLiteral("x")},
         "penumbrix-cli: --shard takes K/N, whole numbers with 1 <= K <= N"},
        {{QStringLiteral("--shard"), QStringLiteral("a/b"), QStringLiteral("x")},
         "penumbrix-cli: --shard takes K/N, whole numbers with 1 <= K <= N"},
        {{QStringLiteral("--jobs"), QStringLiteral("0"), QStringLiteral("x")},
         "penumbrix-cli: --jobs takes a whole number from 1 to 256"},
        {{QStringLiteral("-j"), QStringLiteral("257"), QStringLiteral("x")},
         "penumbrix-cli: --jobs takes a whole number from 1 to 256"},
        {{QStringLiteral("--jobs"), QStringLiteral("1.5"), QStringLiteral("x")},
         "penumbrix-cli: --jobs takes a whole number from 1 to 256"},
        {{QStringLiteral("--jobs"), QStringLiteral("two"), QStringLiteral("x")},
         "penumbrix-cli: --jobs takes a whole number from 1 to 256"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        const std::string what = c.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, cliexit::kUsage) << what;
        EXPECT_EQ(r.errLines(),
                  (QStringList{QString::fromUtf8(c.firstLine),
                               QStringLiteral("Try 'penumbrix-cli --help' for more information.")}))
            << what << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << what;
    }
    // No case wrote anything.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST_F(CliTest, HelpAndVersion) {
    const CliResult help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, cliexit::kOk);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: penumbrix-cli [options] PATH...\n")));
    // Each of these options must be named somewhere in the help text.
    for (const char* option : {"--width", "--files-from", "--null", "--shard", "--skip-existing",
                               "--quiet", "--verbose"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const CliResult version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.status, cliexit::kOk);
    // PENUMBRIX_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal.
    EXPECT_EQ(version.out, QStringLiteral("penumbrix-cli " PENUMBRIX_VERSION "\n"));
}

TEST_F(CliTest, ListPrintsRowsWithoutRunning) {
    // a is b.png, given itself; the folder holds A.png and b.png, so b.png is listed twice.
    const QString a = writeInput(QStringLiteral("b.png"));
    writeInput(QStringLiteral("A.png"));
    // --list is given without --output, and the run still ends ok.
    const CliResult r = run({QStringLiteral("--list"), a, in.path()});
    EXPECT_EQ(r.status, cliexit::kOk);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Given paths come first, then the folder's files in the scan's order, A.png before b.png.
    EXPECT_EQ(lines[0], a);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("/A.png")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/b.png")));
    // Listing writes nothing to stderr, no summary included, and nothing to the output folder.
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

}  // namespace
}  // namespace penumbrix
