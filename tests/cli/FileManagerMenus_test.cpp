// SPDX-License-Identifier: MIT
// "Add Drop Shadow" in the file managers, as installed: the build tree's component cli is
// installed under a prefix whose name holds a space and a quote, the Dolphin service menu and the
// Nemo action are read from there and checked, and their Exec lines are run on a selection of
// awkward names, expanded as each file manager expands them.
#include "support/ImageCompare.h"
#include "support/RawNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

extern char** environ;

namespace penumbrix {
namespace {

const QByteArray kHelperPath = "/libexec/penumbrix/penumbrix-selection";
const QByteArray kServiceMenu = "/share/kio/servicemenus/penumbrix-add-shadow.desktop";
const QByteArray kNemoAction = "/share/nemo/actions/penumbrix-add-shadow.nemo_action";

// One install of the component cli (penumbrix-cli, the menus, their helper) for all the tests.
class Install {
  public:
    static const Install& get() {
        static const std::unique_ptr<Install> install(new Install);
        return *install;
    }
    QByteArray prefix() const { return m_prefix; }
    bool ok() const { return m_ok; }
    QString log() const { return m_log; }

  private:
    Install() {
        m_prefix = QFile::encodeName(m_root.filePath(QStringLiteral("pre fix'd")));
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(PENUMBRIX_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(PENUMBRIX_BUILD_DIR),
                     QStringLiteral("--component"), QStringLiteral("cli"),
                     QStringLiteral("--prefix"), QFile::decodeName(m_prefix)});
        m_ok = cmake.waitForFinished(60000) && cmake.exitStatus() == QProcess::NormalExit &&
               cmake.exitCode() == 0;
        m_log = QString::fromLocal8Bit(cmake.readAll());
    }
    QTemporaryDir m_root;
    QByteArray m_prefix;
    bool m_ok = false;
    QString m_log;
};

using KeyGroup = QMap<QByteArray, QByteArray>;
using KeyFile = QMap<QByteArray, KeyGroup>;

// The groups of a desktop entry or a Nemo action (one format), each with its keys; a group or
// a key given twice, or a line that is neither, fails the test.
KeyFile readKeyFile(const QByteArray& path) {
    const QByteArray text = test::readRaw(path);
    EXPECT_FALSE(text.isEmpty()) << path.constData();
    KeyFile file;
    QByteArray group;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2);
            EXPECT_FALSE(file.contains(group)) << group.constData();
            file[group];
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        EXPECT_TRUE(equals > 0 && !group.isEmpty()) << line.constData();
        const QByteArray key = line.left(equals).trimmed();
        EXPECT_FALSE(file[group].contains(key)) << key.constData();
        file[group][key] = line.mid(equals + 1).trimmed();
    }
    return file;
}

// The entries of a list value, "a;b;".
QList<QByteArray> listValue(const QByteArray& value) {
    EXPECT_TRUE(value.endsWith(';')) << value.constData();
    QList<QByteArray> entries = value.split(';');
    entries.removeLast();
    return entries;
}

// The picture types the loader reads, as the menu entry lists them.
QList<QByteArray> loaderTypes() {
    const KeyFile entry = readKeyFile(PENUMBRIX_SOURCE_DIR "/resources/penumbrix.desktop");
    return listValue(entry.value("Desktop Entry").value("MimeType"));
}

// A desktop entry's Exec value in words, as the desktop-entry specification reads it (and KIO
// with it): the file format's escapes first, then words split at spaces outside double
// quotes, inside which \" \` \$ \\ stand for the character.
QList<QByteArray> desktopExecWords(const QByteArray& value) {
    QByteArray text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    QList<QByteArray> words;
    QByteArray word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < text.size() && QByteArray("\"`$\\").contains(text[i + 1]))
                word += text[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == ' ') {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    EXPECT_FALSE(quoted) << value.constData();
    if (inWord) words << word;
    return words;
}

// Dolphin's command for `files`: a word "%F" stands for the files, one an argument.
QList<QByteArray> dolphinCommand(const KeyFile& menu, const QList<QByteArray>& files) {
    const QList<QByteArray> actions = listValue(menu.value("Desktop Entry").value("Actions"));
    EXPECT_EQ(actions.size(), 1);
    QList<QByteArray> argv;
    for (const QByteArray& word :
         desktopExecWords(menu.value("Desktop Action " + actions.value(0)).value("Exec"))) {
        if (word == "%F")
            argv << files;
        else
            argv << word;
        EXPECT_TRUE(word == "%F" || !word.contains('%')) << word.constData();
    }
    return argv;
}

// A file's URI as GLib makes it (g_filename_to_uri), which is what Nemo hands over for %U.
QByteArray fileUri(const QByteArray& path) {
    static const QByteArray kept = "-._~!$&'()*+,=:@/";
    QByteArray uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80)
            uri += c;
        else if (kept.contains(c))
            uri += c;
        else
            uri += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return uri;
}

// A command line in words as GLib's g_shell_parse_argv splits it, which Nemo runs: blanks
// separate words, '...' is taken as it is, in "..." a backslash keeps \ " ` $ and a line
// feed, elsewhere it keeps any character.
QList<QByteArray> shellWords(const QByteArray& line) {
    QList<QByteArray> words;
    QByteArray word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const qsizetype end = line.indexOf('\'', i + 1);
            EXPECT_GT(end, i) << line.constData();
            word += line.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    QByteArray("\\\"`$\n").contains(line[i + 1]))
                    ++i;
                word += line[i];
            }
            EXPECT_LT(i, line.size()) << line.constData();
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words << word;
    return words;
}

// Nemo's command for `files`: each file's URI, in the quotes Quote names and separated by
// spaces, in place of %U; then the line in words.
QList<QByteArray> nemoCommand(const KeyFile& action, const QList<QByteArray>& files) {
    const KeyGroup group = action.value("Nemo Action");
    const QByteArray quote = group.value("Quote") == "double"   ? "\""
                             : group.value("Quote") == "single" ? "'"
                                                                : "";
    QList<QByteArray> uris;
    for (const QByteArray& file : files) uris << quote + fileUri(file) + quote;
    QByteArray line = group.value("Exec");
    EXPECT_EQ(line.count("%U"), 1) << line.constData();
    EXPECT_EQ(line.count('%'), 1) << line.constData();
    line.replace("%U", uris.join(' '));
    return shellWords(line);
}

QByteArray png(int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    test::asymmetricImage(width, height).save(&buffer, "PNG");
    return bytes;
}

// Every file and folder beneath `root`, by its bytes there, with the file's contents (a
// folder's is "/").
QMap<QByteArray, QByteArray> treeOf(const QByteArray& root, const QByteArray& below = {}) {
    QMap<QByteArray, QByteArray> tree;
    for (const QByteArray& name : test::rawListing(root + below)) {
        const QByteArray path = below + '/' + name;
        struct stat st {};
        if (::lstat((root + path).constData(), &st) != 0) {
            ADD_FAILURE() << path.constData();
        } else if (S_ISDIR(st.st_mode)) {
            tree.insert(path, "/");
            tree.insert(treeOf(root, path));
        } else {
            tree.insert(path, test::readRaw(root + path));
        }
    }
    return tree;
}

struct Ran {
    int status = -1;
    QByteArray err;
};

// Runs `argv` (bytes, the program by its path) in `folder` with `env`, as a file manager
// starts a command: no terminal, standard input empty. Standard error is collected in
// `scratch`.
Ran runIn(const QByteArray& folder, const QList<QByteArray>& argv, const QList<QByteArray>& env,
          const QByteArray& scratch) {
    const QByteArray errFile = scratch + "/stderr";
    std::vector<char*> args;
    for (const QByteArray& a : argv) args.push_back(const_cast<char*>(a.constData()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& e : env) envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);
    Ran run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int err = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || ::chdir(folder.constData()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(err, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = test::readRaw(errFile);
    return run;
}

// A home for the runs: a settings store holding the window's choices (width 4, BMP, outputs
// into out/), the folders a desktop session names, and a notify-send that records what it
// is asked to show, outside the home.
class Session {
  public:
    Session() {
        const QByteArray home = QFile::encodeName(m_home.path());
        for (const char* folder : {"config/Tarnwick", "out", "cache", "data", "run"})
            EXPECT_TRUE(QDir().mkpath(m_home.filePath(QLatin1String(folder))));
        EXPECT_TRUE(test::writeRaw(home + "/config/Tarnwick/Penumbrix.conf",
                                   "[Penumbrix]\nShadow%20Width=4\nOption1=True\nOption2=False\n"
                                   "Output%20Folder=" +
                                       home + "/out/\n"));
        const QByteArray notify =
            QFile::encodeName(m_tools.filePath(QStringLiteral("notify-send")));
        EXPECT_TRUE(test::writeRaw(
            notify, "#!/bin/sh\nfor a; do printf '%s\\000' \"$a\"; done >>\"$LOG\"\n"));
        ::chmod(notify.constData(), 0755);
        m_env = {"HOME=" + home,
                 "XDG_CONFIG_HOME=" + home + "/config",
                 "XDG_CACHE_HOME=" + home + "/cache",
                 "XDG_DATA_HOME=" + home + "/data",
                 "XDG_RUNTIME_DIR=" + home + "/run",
                 "PATH=" + QFile::encodeName(m_tools.path()) + ":/usr/bin:/bin",
                 "LANG=C.UTF-8",
                 "LOG=" + notifyLog()};
        ::chmod((home + "/run").constData(), 0700);
    }
    QByteArray home() const { return QFile::encodeName(m_home.path()); }
    QByteArray out() const { return home() + "/out"; }
    QByteArray scratch() const { return QFile::encodeName(m_tools.path()); }
    QByteArray notifyLog() const { return scratch() + "/notify.log"; }
    const QList<QByteArray>& env() const { return m_env; }

  private:
    QTemporaryDir m_home;
    QTemporaryDir m_tools;
    QList<QByteArray> m_env;
};

// How one file manager starts the helper on a selection.
struct Launcher {
    const char* label;
    QList<QByteArray> (*command)(const QByteArray& prefix, const QList<QByteArray>& files);
};

const Launcher kLaunchers[] = {
    {"Dolphin",
     [](const QByteArray& prefix, const QList<QByteArray>& files) {
         return dolphinCommand(readKeyFile(prefix + kServiceMenu), files);
     }},
    {"Nemo",
     [](const QByteArray& prefix, const QList<QByteArray>& files) {
         return nemoCommand(readKeyFile(prefix + kNemoAction), files);
     }},
    // The README's Nautilus script: a link to the helper, given the files as arguments.
    {"NautilusScript",
     [](const QByteArray& prefix, const QList<QByteArray>& files) {
         const QByteArray link = prefix + "/nautilus-script";
         ::unlink(link.constData());
         EXPECT_EQ(::symlink((prefix + kHelperPath).constData(), link.constData()), 0);
         return QList<QByteArray>{link} + files;
     }},
};

void PrintTo(const Launcher& launcher, std::ostream* os) { *os << launcher.label; }

class FileManagerMenus : public ::testing::TestWithParam<Launcher> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Install::get().ok()) << Install::get().log().toStdString();
    }
    static QByteArray prefix() { return Install::get().prefix(); }
};

TEST(FileManagerMenusFiles, EachNamesTheHelperForTheLoadersTypes) {
    ASSERT_TRUE(Install::get().ok()) << Install::get().log().toStdString();
    const QByteArray prefix = Install::get().prefix();
    const QByteArray helper = prefix + kHelperPath;
    EXPECT_EQ(::access(helper.constData(), X_OK), 0) << helper.constData();

    const KeyFile menu = readKeyFile(prefix + kServiceMenu);
    const KeyGroup entry = menu.value("Desktop Entry");
    EXPECT_EQ(entry.value("Type"), "Service");
    EXPECT_EQ(entry.value("X-KDE-ServiceTypes"), "KonqPopupMenu/Plugin");
    EXPECT_EQ(listValue(entry.value("MimeType")), loaderTypes());
    const QList<QByteArray> actions = listValue(entry.value("Actions"));
    ASSERT_EQ(actions.size(), 1);
    const KeyGroup action = menu.value("Desktop Action " + actions.first());
    EXPECT_EQ(action.value("Name"), "Add Drop Shadow");
    EXPECT_EQ(desktopExecWords(action.value("Exec")), (QList<QByteArray>{helper, "%F"}));

    const KeyGroup nemo = readKeyFile(prefix + kNemoAction).value("Nemo Action");
    EXPECT_EQ(nemo.value("Name"), "Add Drop Shadow");
    EXPECT_EQ(nemo.value("Selection"), "notnone");
    EXPECT_EQ(listValue(nemo.value("Mimetypes")), loaderTypes());
    EXPECT_FALSE(nemo.contains("Extensions"));
    EXPECT_EQ(nemo.value("Quote"), "double");
    EXPECT_EQ(listValue(nemo.value("Dependencies")), QList<QByteArray>{helper});
    const KeyFile oneFile = readKeyFile(prefix + kNemoAction);
    EXPECT_EQ(nemoCommand(oneFile, {"/a b.png"}),
              (QList<QByteArray>{helper, "--uris", "file:///a%20b.png"}));
}

// The selection: names with blanks, quotes, shell characters, a line feed and bytes that are
// no UTF-8, in a folder whose own name holds such a byte; each its own size.
const QList<QByteArray> kNames = {
    "a b.png",   "it's.png",        "say \"hi\".png", "$HOME `id`.png", "back\\slash.png",
    "-dash.png", "x\xff y\xe9.png", "100%F%U.png",    "line\nfeed.png", "a<b>&c.png",
};

TEST_P(FileManagerMenus, TheSelectionGetsItsOutputsAndNothingElseIsWritten) {
    Session session;
    test::RawTempDir selection;
    QList<QByteArray> files;
    for (qsizetype i = 0; i < kNames.size(); ++i) {
        files << selection.child(kNames.at(i));
        ASSERT_TRUE(test::writeRaw(files.last(), png(5 + static_cast<int>(i), 3)));
    }
    const auto before = treeOf(session.home());
    const auto selectionBefore = treeOf(selection.bytes());

    const Ran run = runIn(selection.bytes(), GetParam().command(prefix(), files), session.env(),
                          session.scratch());
    EXPECT_EQ(run.status, 0) << run.err.constData();
    EXPECT_EQ(run.err, QByteArray());

    // The outputs, with the stored width and format, and nothing more anywhere.
    QList<QByteArray> outputs;
    for (qsizetype i = 0; i < kNames.size(); ++i) {
        const QByteArray name = kNames.at(i).chopped(4) + "-shadowed.bmp";
        outputs << name;
        const QImage image = QImage::fromData(test::readRaw(session.out() + '/' + name));
        EXPECT_EQ(image.size(), QSize(9 + static_cast<int>(i), 7)) << name.constData();
    }
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(test::rawListing(session.out()), outputs);
    auto after = treeOf(session.home());
    for (const QByteArray& name : outputs) after.remove("/out/" + name);
    EXPECT_EQ(after, before);
    EXPECT_EQ(treeOf(selection.bytes()), selectionBefore);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(session.notifyLog())));
}

// Files that cannot be shadowed are reported where a file manager's user sees them: in a
// notification, its text escaped for markup and in UTF-8; the other files are still done.
TEST_P(FileManagerMenus, ReportsReachTheNotificationAndTheGoodFilesAreDone) {
    Session session;
    test::RawTempDir selection;
    const QList<QByteArray> files = {selection.child("good one.png"),
                                     selection.child("no <picture> & \xff.png"),
                                     selection.child("gone.png")};
    ASSERT_TRUE(test::writeRaw(files[0], png(6, 4)));
    ASSERT_TRUE(test::writeRaw(files[1], "not a picture"));
    const auto before = treeOf(session.home());

    const Ran run = runIn(selection.bytes(), GetParam().command(prefix(), files), session.env(),
                          session.scratch());
    EXPECT_EQ(run.status, 1);
    // The session's log gets the report lines as penumbrix-cli words them (bytes that are no
    // UTF-8 shown as U+FFFD).
    EXPECT_TRUE(run.err.contains("/no <picture> & \xef\xbf\xbd.png: Invalid picture (error 481)\n"))
        << run.err.constData();
    EXPECT_TRUE(run.err.contains("/gone.png: File not found")) << run.err.constData();

    EXPECT_EQ(test::rawListing(session.out()), QList<QByteArray>{"good one-shadowed.bmp"});
    auto after = treeOf(session.home());
    after.remove("/out/good one-shadowed.bmp");
    EXPECT_EQ(after, before);

    QList<QByteArray> shown = test::readRaw(session.notifyLog()).split('\0');
    ASSERT_EQ(shown.takeLast(), QByteArray());
    ASSERT_GE(shown.size(), 2);
    const QByteArray body = shown.takeLast();
    const QByteArray summary = shown.takeLast();
    EXPECT_EQ(summary, "Add Drop Shadow: not every file was shadowed");
    EXPECT_TRUE(shown.contains("--")) << "the texts follow --";
    EXPECT_EQ(QString::fromUtf8(body).toUtf8(), body) << "the body is UTF-8";
    EXPECT_TRUE(body.contains("/no &lt;picture&gt; &amp; \xef\xbf\xbd.png: Invalid picture"))
        << body.constData();
    EXPECT_TRUE(body.contains("gone.png: File not found")) << body.constData();
    EXPECT_FALSE(body.contains("penumbrix-cli:")) << body.constData();
}

INSTANTIATE_TEST_SUITE_P(Launchers, FileManagerMenus, ::testing::ValuesIn(kLaunchers),
                         [](const ::testing::TestParamInfo<Launcher>& p) {
                             return std::string(p.param.label);
                         });

// Nemo also offers its actions in folders of other computers; their URIs are reported, not
// guessed at.
TEST(FileManagerMenusHelper, AUriOfAnotherComputerIsReported) {
    ASSERT_TRUE(Install::get().ok()) << Install::get().log().toStdString();
    Session session;
    const QByteArray helper = Install::get().prefix() + kHelperPath;
    for (const QByteArray& uri :
         QList<QByteArray>{"sftp://host/x.png", "file:///x%zz.png", "file:///x%00.png"}) {
        const Ran run =
            runIn(session.home(), {helper, "--uris", uri}, session.env(), session.scratch());
        EXPECT_EQ(run.status, 1) << uri.constData();
        EXPECT_EQ(run.err, "penumbrix-selection: " + uri + ": not a file on this computer\n");
        EXPECT_TRUE(test::readRaw(session.notifyLog()).contains(uri + ": not a file"));
        QFile::remove(QFile::decodeName(session.notifyLog()));
    }
    EXPECT_TRUE(test::rawListing(session.out()).isEmpty());
}

}  // namespace
}  // namespace penumbrix
