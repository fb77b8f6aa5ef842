// SPDX-License-Identifier: MIT
#include "app/WindowArguments.h"

#include "util/NativePath.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace penumbrix;

namespace {

using Action = WindowArguments::Action;

// Splits on single spaces and drops empty pieces, so "" gives an empty list and one table string
// can hold several arguments; no argument made this way can hold a space, which is why the spaced
// path is tested on its own below.
QStringList split(const char* words) {
    return QString::fromUtf8(words).split(u' ', Qt::SkipEmptyParts);
}

// Relative names resolve against the current folder.
QStringList absolute(const char* words) {
    QStringList out;
    // A leading '/' keeps a word as it stands; any other word, even "-" or "-x" after "--", gets
    // the current folder and a slash put before it.
    for (const QString& w : split(words))
        out << (w.startsWith(u'/') ? w : QDir::currentPath() + u'/' + w);
    return out;
}

TEST(WindowArguments, ParsesOptionsPathsAndQtsOwnOptions) {
    // Each case gives the command-line words, the action and error message expected, and, for a
    // Run, the paths before absolute() resolves them and the words that must reach Qt.
    const struct {
        const char* args;
        Action action;
        const char* paths;
        const char* qtOptions;
        const char* error;
    } cases[] = {
        {"", Action::Run, "", "", ""},
        {"/pics/a.png rel/c.jpg /pics/dir/", Action::Run, "/pics/a.png rel/c.jpg /pics/dir/", "",
         ""},
        {"--help", Action::Help, "", "", ""},
        {"a.png -h --bogus", Action::Help, "a.png", "", ""},
        {"--version", Action::Version, "", "", ""},
        {"-v", Action::Version, "", "", ""},
        // "--" ends the options: a file may be named like one
        {"a.png -- -x --help --", Action::Run, "a.png -x --help --", "", ""},
        {"-", Action::Run, "-", "", ""},
        {"--bogus --help", Action::Error, "", "", "unknown option '--bogus'"},
        {"-x a.png", Action::Error, "", "", "unknown option '-x'"},
        {"--help=yes", Action::Error, "", "", "unknown option '--help=yes'"},
        // Qt's options go to Qt with their values, never into the list
        {"-platform offscreen a.png --style=fusion -reverse", Action::Run, "a.png",
         "-platform offscreen --style=fusion -reverse", ""},
        {"a.png -style Fusion -qmljsdebugger=port:1", Action::Run, "a.png",
         "-style Fusion -qmljsdebugger=port:1", ""},
        {"-platform", Action::Error, "", "", "option '-platform' needs a value"},
        {"-platform=xcb", Action::Error, "", "", "unknown option '-platform=xcb'"},
        {"-qmljsdebugger", Action::Error, "", "", "unknown option '-qmljsdebugger'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const WindowArguments got = parseWindowArguments(split(c.args));
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.error, QString::fromUtf8(c.error));
        // Paths and Qt options are checked only for a Run, so for "a.png -h --bogus" nothing is
        // asserted about a.png being collected.
        if (c.action != Action::Run) continue;
        // Comparing with absolute() means the parser must hand back "rel/c.jpg" already joined to
        // the current folder.
        EXPECT_EQ(got.paths, absolute(c.paths));
        EXPECT_EQ(got.qtOptions, split(c.qtOptions));
    }
}

TEST(WindowArguments, PathsKeepTheirSpacesAndLoseDotSegments) {
    const WindowArguments got =
        parseWindowArguments({QStringLiteral("/pics/a b.png"), QStringLiteral("./rel/../c.jpg")});
    // "./rel/../c.jpg" loses both "./" and "rel/..", so only "/c.jpg" is left after the current
    // folder, while the space in "a b.png" survives.
    EXPECT_EQ(got.paths,
              (QStringList{QStringLiteral("/pics/a b.png"), QDir::currentPath() + "/c.jpg"}));
}

// The real program answers these before Qt starts, so no display is needed.
// "Open With" hands over names in their bytes; none is lost on the way to the list.
TEST(WindowArguments, NamesThatAreNoUtf8KeepTheirBytes) {
    const WindowArguments args =
        parseWindowArguments({pathFromNative("/pics/x\xff.png"), pathFromNative("rel/caf\xe9/")});
    ASSERT_EQ(args.paths.size(), 2);
    EXPECT_EQ(nativePath(args.paths[0]), QByteArray("/pics/x\xff.png"));
    // The relative name comes back as the current folder's native bytes, then the name's own
    // bytes, with its trailing slash kept.
    EXPECT_EQ(nativePath(args.paths[1]), nativePath(QDir::currentPath()) + "/rel/caf\xe9/");
}

TEST(WindowArguments, ProgramAnswersWithoutADisplay) {
    const struct {
        const char* args;
        int exitCode;
        // Only the start of stdout is compared, as the help goes on past its first line; stderr is
        // compared whole.
        const char* out;  // start of stdout
        const char* err;  // stderr
    } cases[] = {
        {"--help", 0, "Usage: penumbrix [OPTION]... [--] [FILE|FOLDER]...\n", ""},
        {"--version", 0, "penumbrix " PENUMBRIX_VERSION "\n", ""},
        {"a.png --bogus", 2, "",
         "penumbrix: unknown option '--bogus'\nTry 'penumbrix --help' for more information.\n"},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform forced, the child has nothing to show a window on,
    // so any case that tried to start the GUI would fail to give these outputs.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PENUMBRIX_BIN_DIR "/penumbrix"), split(c.args));
        // Waits at most 30 seconds, so a child stuck on the missing display fails here instead of
        // stalling the suite.
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // Help and version end with 0 and an unknown option with 2.
        EXPECT_EQ(program.exitCode(), c.exitCode);
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.out));
        EXPECT_EQ(program.readAllStandardError(), QByteArray(c.err));
    }
}

// The help and the errors in the user's language, and as written under C and English.
TEST(WindowArguments, ProgramSpeaksTheUsersLanguage) {
    const struct {
        // A null lcAll leaves LC_ALL unset; lang always becomes LANG.
        const char* lcAll;
        const char* lang;
        const char* args;
        const char* out;  // start of stdout
        const char* err;  // stderr
    } cases[] = {
        {nullptr, "de_DE.UTF-8", "--help", "Aufruf: penumbrix [OPTION]... [--] [DATEI|ORDNER]...\n",
         ""},
        {nullptr, "de_DE.UTF-8", "--bogus", "",
         "penumbrix: unbekannte Option '--bogus'\nMehr dazu mit 'penumbrix --help'.\n"},
        {nullptr, "fr_FR.UTF-8", "-style", "",
         "penumbrix: l'option « -style » demande une valeur\nEssayez « penumbrix --help » pour "
         "plus d'informations.\n"},
        {nullptr, "es_ES.UTF-8", "--help", "Uso: penumbrix [OPCIÓN]... [--] [ARCHIVO|CARPETA]...\n",
         ""},
        {"C", "de_DE.UTF-8", "--help", "Usage: penumbrix [OPTION]... [--] [FILE|FOLDER]...\n", ""},
        {nullptr, "en_GB.UTF-8", "--bogus", "",
         "penumbrix: unknown option '--bogus'\nTry 'penumbrix --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The machine's own language settings are removed first, so that only the values set below
        // decide the child's language.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        if (c.lcAll) env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.lcAll));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.lang));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));  // ignored under C
        // LANGUAGE=de stays only when LC_ALL is given, so the "C" case runs with German LANG and
        // LANGUAGE and still must answer in English.
        if (!c.lcAll) env.remove(QStringLiteral("LANGUAGE"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PENUMBRIX_BIN_DIR "/penumbrix"), split(c.args));
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        const QByteArray out = program.readAllStandardOutput();
        // On a mismatch the first 200 bytes of stdout are printed, so the language actually used
        // can be seen.
        EXPECT_TRUE(out.startsWith(c.out)) << out.left(200).toStdString();
        EXPECT_EQ(program.readAllStandardError(), QByteArray(c.err));
    }
}

}  // namespace
