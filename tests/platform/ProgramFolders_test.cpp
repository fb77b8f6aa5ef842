// SPDX-License-Identifier: MIT
#include "platform/ProgramFolders.h"

#include "support/FolderFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using test::makeTree;

// What sits where an installed tree keeps its data folder.
enum class DataFolder { None, Folder, File };

// One executable layout to build under a temporary root, with the folders it should lead to.
struct LayoutCase {
    const char* name;
    // The folder may hold "./" or a trailing '/', as in the relocated row, so the expected paths
    // are computed from its cleaned form.
    const char* exeFolder;  // relative to the temporary root, as handed over
    bool exeFolderExists;
    DataFolder data;
    bool installed;  // expected: the installed folders rather than the executable's own
};

// Data and helper folders come from the installed layout only when a real folder sits at the data
// path; a plain file there, or no data at all, makes the executable's own folder serve for both.
const LayoutCase kLayouts[] = {
    {"BuildTreeKeepsEverythingBesideTheExecutable", "build/bin", true, DataFolder::None, false},
    {"InstalledTreeUsesItsDataAndHelperFolders", "usr/bin", true, DataFolder::Folder, true},
    {"RelocatedInstallIsFoundFromItsOwnFolder", "opt/pbx/./bin/", true, DataFolder::Folder, true},
    {"DataPathThatIsAFileIsNoInstalledTree", "usr/bin", true, DataFolder::File, false},
    {"MissingExecutableFolderStillAnswers", "gone/bin", false, DataFolder::None, false},
};

class ProgramFoldersLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProgramFoldersLayout, AnswersForTheTreeItFinds) {
    const LayoutCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString exe = root.path() + u'/' + QString::fromLatin1(c.exeFolder);
    // Expected paths are the cleaned executable folder joined to the relative kInstalled…
    // constants and cleaned again.
    const QString clean = QDir::cleanPath(exe);
    const QString data = QDir::cleanPath(clean + u'/' + QString::fromUtf8(kInstalledDataFromBin));
    const QString helpers =
        QDir::cleanPath(clean + u'/' + QString::fromUtf8(kInstalledHelpersFromBin));
    // The fake executable is only created when the row says its folder exists; the last row leaves
    // no folder at all.
    if (c.exeFolderExists) makeTree(clean, {QStringLiteral("penumbrix")});
    if (c.data == DataFolder::Folder) makeTree(data, {QStringLiteral("Samples/")});
    if (c.data == DataFolder::File) {
        // A file is created at the data path by making a file named after its last part in its
        // parent folder.
        makeTree(QFileInfo(data).path(), {QFileInfo(data).fileName()});
        ASSERT_TRUE(QFileInfo(data).isFile());
    }

    // The raw, uncleaned folder string is passed, so programFoldersFor must clean it itself for
    // the comparisons to hold.
    const ProgramFolders got = programFoldersFor(exe);
    EXPECT_EQ(got.data, c.installed ? data : clean);
    EXPECT_EQ(got.helpers, c.installed ? helpers : clean);
}

INSTANTIATE_TEST_SUITE_P(Trees, ProgramFoldersLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

// The real command line, copied into a tree of each layout, draws a metafile only when its
// helper sits where that layout keeps helpers.
struct InstalledRunCase {
    const char* name;
    bool installedTree;    // make the data folder, so the tree counts as installed
    bool helperInLibexec;  // else beside the executable
    int exitCode;
};

// An installed tree must take the helper only from its helper folder, so a helper beside the
// program there makes the run fail with exit code 1.
const InstalledRunCase kRuns[] = {
    {"InstalledHelperIsFound", true, true, 0},
    {"InstalledTreeIgnoresAHelperBesideTheProgram", true, false, 1},
    {"BuildTreeFindsTheHelperBesideTheProgram", false, false, 0},
};

class InstalledRun : public ::testing::TestWithParam<InstalledRunCase> {};

TEST_P(InstalledRun, CommandLineDrawsAMetafileWithTheHelperOfItsLayout) {
    const InstalledRunCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("prefix/bin"));
    const QString data = QDir::cleanPath(bin + u'/' + QString::fromUtf8(kInstalledDataFromBin));
    const QString helpers =
        c.helperInLibexec
            ? QDir::cleanPath(bin + u'/' + QString::fromUtf8(kInstalledHelpersFromBin))
            : bin;
    const QString out = root.filePath(QStringLiteral("out"));
    // helpers may be the same folder as bin; mkpath succeeds on a folder that already exists.
    for (const QString& folder : {bin, helpers, out}) ASSERT_TRUE(QDir().mkpath(folder));
    if (c.installedTree) {
        ASSERT_TRUE(QDir().mkpath(data));
    }
    // PENUMBRIX_BIN_DIR is where the build put the real programs, which are copied into the
    // temporary tree.
    const QString builtBin = QStringLiteral(PENUMBRIX_BIN_DIR);
    ASSERT_TRUE(QFile::copy(builtBin + "/penumbrix-cli", bin + "/penumbrix-cli"));
    ASSERT_TRUE(QFile::copy(builtBin + "/penumbrix-metafile", helpers + "/penumbrix-metafile"));

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME points inside the temporary root, so the run's settings are read and written
    // there.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    cli.setProcessEnvironment(env);
    cli.start(bin + "/penumbrix-cli",
              {QStringLiteral("--width"), QStringLiteral("5"), QStringLiteral("--format"),
               QStringLiteral("bmp"), QStringLiteral("--output"), out,
               QStringLiteral(PENUMBRIX_SAMPLES_DIR "/sailboat.wmf")});
    // The run is given up to 60 seconds; if it does not finish, the test stops here.
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    // On a wrong exit code, the program's error output is printed with the failure.
    EXPECT_EQ(cli.exitCode(), c.exitCode) << cli.readAllStandardError().toStdString();
    // The output file is the input's base name plus "-shadowed" in the chosen format, and it must
    // exist only when the run succeeded.
    EXPECT_EQ(QFile::exists(out + "/sailboat-shadowed.bmp"), c.exitCode == 0);
}

INSTANTIATE_TEST_SUITE_P(Trees, InstalledRun, ::testing::ValuesIn(kRuns),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace penumbrix
