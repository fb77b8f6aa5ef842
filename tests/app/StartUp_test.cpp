// SPDX-License-Identifier: MIT
#include "app/StartUp.h"
#include "app/HomePage.h"
#include "app/MainWindow.h"
#include "core/ErrorReport.h"
#include "core/QtSettingsStore.h"
#include "filelist/TextScramble.h"
#include "platform/EventPump.h"
#include "platform/RandomSource.h"
#include "platform/Shell.h"
#include "support/FakeServices.h"
#include "util/NativePath.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace penumbrix;

namespace {

using test::FixedRandom;
using test::RecordingShell;

// The desktop folder the fake desktop service reports. A first start offers it, with a trailing
// slash added, as the output folder.
const QString kDesktop = QStringLiteral("/home/ann/Desktop");

// The report start-up shows for a failure at `label`.
QString startUpReport(const char* description, int label) {
    // Builds the exact text expected in the warning dialog: the error description, the location
    // with the label number, then the support line. The "\r\n" and "\r\r" separators must match
    // byte for byte because dialog texts are compared with EXPECT_EQ.
    return QString::fromLatin1(description) +
           QStringLiteral("\r\nin Umbrafy2021/08/31.Form1.Form_Load at line ") +
           QString::number(label) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           QString::fromLatin1(kSupportEmail);
}

// FakeServices holds every fake, and the references below alias its members. Tests seed the store,
// random draw, shell answer or desktop path before calling load(), then read dialogs.shown, the
// store's writes or shell.opened afterwards.
class StartUpTest : public ::testing::Test {
  protected:
    // The desktop path is set before any test loads, so every start sees a desktop unless a test
    // clears it.
    StartUpTest() { fakes.desktop.path = kDesktop; }
    // A new window on the same fakes, started up.
    std::unique_ptr<MainWindow> load() {
        // Each load builds a fresh window on the same fakes. Stored values, recorded writes,
        // dialogs and opened URLs therefore carry over between loads in one test, which is why the
        // looped tests clear them at the start of each case.
        auto window = std::make_unique<MainWindow>(fakes.services());
        // A failing start-up step is expected to add a report to dialogs.shown and let the later
        // steps run, not abort the whole start.
        formLoad(*window);
        return window;
    }
    // Writes other than the sample record, which the sample files keep for themselves.
    QStringList choiceWrites() const {
        QStringList out;
        // The prefix filter drops only "Snapshot=" entries; every other write, including repeats,
        // keeps its order.
        for (const QString& w : store.writes)
            if (!w.startsWith(QStringLiteral("Snapshot="))) out << w;
        return out;
    }
    void putBesideProgram(const QString& relative, const QByteArray& content) {
        // Files are written beneath fakes.programDir, the folder start-up looks in for its cursor,
        // skin and samples. mkpath first creates any subfolder named in the relative path, such as
        // Samples or x.
        const QString path = fakes.programDir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // ASSERT_TRUE in a void helper only returns from the helper. The calling test carries on
        // with the file missing, and the failure is recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    template <class T>
    static T* child(MainWindow& w, const char* name) {
        return w.findChild<T*>(QString::fromLatin1(name));
    }
    static void hover(QWidget* w) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &enter);
    }

    // These references are initialised from fakes, so they must stay declared after it: members
    // are constructed in declaration order.
    test::FakeServices fakes;
    test::FakeDialogs& dialogs = fakes.dialogs;
    test::MemorySettingsStore& store = fakes.store;
    test::RecordingShell& shell = fakes.shell;
    test::FixedRandom& random = fakes.random;
    QString& desktop = fakes.desktop.path;
    const QTemporaryDir& programDir = fakes.programDir;
};

}  // namespace

// With nothing stored, the defaults apply: width 30, Option2 checked and the desktop plus a slash
// as output folder. No dialog is shown.
TEST_F(StartUpTest, FirstStartWithAnEmptyStore) {
    auto w = load();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(child<QLineEdit>(*w, "Text1")->text(), QStringLiteral("30"));
    EXPECT_TRUE(child<QRadioButton>(*w, "Option2")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*w, "Option1")->isChecked());
    EXPECT_EQ(child<QLineEdit>(*w, "Text2")->text(), kDesktop + QLatin1Char('/'));
    // The options already show their defaults, so only the two texts are stored.
    EXPECT_EQ(choiceWrites(), (QStringList{QStringLiteral("Shadow Width=30"),
                                           QStringLiteral("Output Folder=/home/ann/Desktop/")}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Penumbrix"));
    EXPECT_EQ(w->appTitle(), QStringLiteral("Penumbrix"));
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull());
    auto* list = child<QTreeView>(*w, "ListView1");
    // ASSERT rather than EXPECT, because the list is dereferenced on the following lines.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnWidth(0), 467);  // 7000 twips, rounded to whole pixels
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Image File(s)"));
}

// Only a stored "10" is expected to cause no Shadow Width write; "55", an empty text and a
// non-number are each written back as read. The output folder is expected to be written in every
// case.
TEST_F(StartUpTest, StoredChoicesAreShownAndOnlyChangedTextsAreStoredAgain) {
    const struct {
        const char* width;
        bool widthWritten;
    } cases[] = {{"10", false}, {"55", true}, {"", true}, {"abc", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Both the values and the record of writes are cleared, since the fakes outlive each
        // window.
        store.values.clear();
        store.writes.clear();
        store.values.insert(QStringLiteral("Shadow Width"), QString::fromLatin1(c.width));
        store.values.insert(QStringLiteral("Output Folder"), QStringLiteral("/srv/out"));
        auto w = load();
        EXPECT_EQ(child<QLineEdit>(*w, "Text1")->text(), QString::fromLatin1(c.width));
        EXPECT_EQ(child<QLineEdit>(*w, "Text2")->text(), QStringLiteral("/srv/out"));
        QStringList expected;
        if (c.widthWritten)
            expected << QStringLiteral("Shadow Width=") + QString::fromLatin1(c.width);
        expected << QStringLiteral("Output Folder=/srv/out");
        EXPECT_EQ(choiceWrites(), expected);
    }
}

// True/False in any letter case and -1/0 are all accepted. When neither option reads as true, as
// in "0"/"1" or "False"/"False", Option2 is expected to stay checked.
TEST_F(StartUpTest, StoredOptionsAreReadAsBooleans) {
    const struct {
        const char* option1;
        const char* option2;
        bool bmp;
    } cases[] = {{"True", "False", true}, {"true", "false", true}, {"FALSE", "TRUE", false},
                 {"-1", "0", true},       {"0", "1", false},       {"False", "False", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option1) + "/" + c.option2);
        store.values.clear();
        store.values.insert(QStringLiteral("Option1"), QString::fromLatin1(c.option1));
        store.values.insert(QStringLiteral("Option2"), QString::fromLatin1(c.option2));
        dialogs.shown.clear();
        auto w = load();
        // Every string in these cases parses as a boolean, so no report may appear. Compare
        // "Maybe" in the test further down.
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(child<QRadioButton>(*w, "Option1")->isChecked(), c.bmp);
        EXPECT_EQ(child<QRadioButton>(*w, "Option2")->isChecked(), !c.bmp);
    }
}

TEST_F(StartUpTest, TheStoredFormatNameDecidesAndAnOlderStoreKeepsItsChoice) {
    const struct {
        // A null pointer means the key is not stored at all, which differs from the empty format
        // name in the last case.
        const char* option1;  // null: absent
        const char* option2;
        const char* format;
        const char* checked;
    } cases[] = {
        // Written by a version before the format name: the two options decide, as they did.
        {"True", "False", nullptr, "Option1"},
        {"False", "True", nullptr, "Option2"},
        {nullptr, nullptr, nullptr, "Option2"},
        // Written by this version.
        {"False", "False", "png", "Option3"},
        {"False", "False", "webp", "Option4"},
        {"True", "False", "bmp", "Option1"},
        {"False", "True", "JPG", "Option2"},
        // A name no format has, or none at all, leaves the options to decide.
        {"True", "False", "tga", "Option1"},
        {"True", "False", "", "Option1"},
    };
    // From the cases, the format names map as follows: bmp to Option1, jpg (in any case, as "JPG"
    // shows) to Option2, png to Option3 and webp to Option4. With png or webp both options are
    // stored False, so only the name can select them.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option1 ? c.option1 : "-") + "/" +
                     (c.option2 ? c.option2 : "-") + "/" + (c.format ? c.format : "-"));
        store.values.clear();
        if (c.option1)
            store.values.insert(QStringLiteral("Option1"), QString::fromLatin1(c.option1));
        if (c.option2)
            store.values.insert(QStringLiteral("Option2"), QString::fromLatin1(c.option2));
        if (c.format)
            store.values.insert(QStringLiteral("Save Format"), QString::fromLatin1(c.format));
        dialogs.shown.clear();
        auto w = load();
        EXPECT_TRUE(dialogs.shown.isEmpty());
        // QByteArray compares contents, not pointers, so exactly one of the four options is
        // expected to be checked.
        for (const char* name : {"Option1", "Option2", "Option3", "Option4"})
            EXPECT_EQ(child<QRadioButton>(*w, name)->isChecked(), QByteArray(name) == c.checked)
                << name;
    }
}

// Uses a real QtSettingsStore on a file in a temporary folder. The inner block destroys the first
// window and store before a second store opens the same path, so the click's choice has to reach
// the file. Later rounds start from the previous round's file, so each choice must replace the
// last.
TEST_F(StartUpTest, TheChosenFormatSurvivesARestartThroughTheSettingsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarnwick/Penumbrix.conf"));
    for (const char* name : {"Option4", "Option3", "Option1", "Option2"}) {
        SCOPED_TRACE(name);
        {
            QtSettingsStore file(path);
            fakes.settings = &file;
            auto first = load();
            child<QRadioButton>(*first, name)->click();
        }
        QtSettingsStore file(path);
        fakes.settings = &file;
        auto second = load();
        for (const char* option : {"Option1", "Option2", "Option3", "Option4"})
            EXPECT_EQ(child<QRadioButton>(*second, option)->isChecked(), QByteArray(option) == name)
                << option;
        // Points the fakes back at the in-memory store before this round's file store is destroyed
        // at the end of the loop body.
        fakes.settings = &store;
    }
}

// "Maybe" is not a boolean. It is expected to yield a "Type mismatch" warning titled "Application
// Error", labelled 134 for Option1 and 136 for Option2.
TEST_F(StartUpTest, BadBooleanIsReportedAtItsLineAndTheRestIsRestored) {
    const struct {
        const char* name;
        int label;
    } cases[] = {{"Option1", 134}, {"Option2", 136}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.values.clear();
        store.values.insert(QString::fromLatin1(c.name), QStringLiteral("Maybe"));
        store.values.insert(QStringLiteral("Shadow Width"), QStringLiteral("12"));
        store.values.insert(QStringLiteral("Output Folder"), QStringLiteral("/srv/out/"));
        dialogs.shown.clear();
        auto w = load();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, startUpReport("Type mismatch", c.label));
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Application Error"));
        EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Warning);
        // The option keeps its design-time state; everything else is restored.
        EXPECT_TRUE(child<QRadioButton>(*w, "Option2")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(*w, "Option1")->isChecked());
        EXPECT_EQ(child<QLineEdit>(*w, "Text1")->text(), QStringLiteral("12"));
        EXPECT_EQ(child<QLineEdit>(*w, "Text2")->text(), QStringLiteral("/srv/out/"));
    }
}

// Both options fail to parse, and the reports must come in step order: Option1's label 134 before
// Option2's label 136.
TEST_F(StartUpTest, TwoFailingStepsGiveTwoReportsInOrder) {
    store.values.insert(QStringLiteral("Option1"), QStringLiteral("yes"));
    store.values.insert(QStringLiteral("Option2"), QStringLiteral("no"));
    load();
    EXPECT_EQ(dialogs.messages(), (QStringList{startUpReport("Type mismatch", 134),
                                               startUpReport("Type mismatch", 136)}));
}

// An empty desktop path gives "Invalid procedure call or argument" at label 138. The folder box
// stays empty and "Output Folder" never reaches the store.
TEST_F(StartUpTest, MissingDesktopIsReportedAtLine138AndNothingIsStored) {
    desktop.clear();
    auto w = load();
    EXPECT_EQ(dialogs.messages(),
              QStringList{startUpReport("Invalid procedure call or argument", 138)});
    EXPECT_EQ(child<QLineEdit>(*w, "Text2")->text(), QString());
    EXPECT_FALSE(store.values.contains(QStringLiteral("Output Folder")));
    // The steps before it still ran.
    EXPECT_EQ(child<QLineEdit>(*w, "Text1")->text(), QStringLiteral("30"));
}

// A draw of 0.5 must open nothing, while 0.065 is the draw the test names as a seven and opens the
// home page once. Both starts must show no dialog.
TEST_F(StartUpTest, HomePageOpensOnlyWhenSevenIsDrawn) {
    random.value = 0.5;
    load();
    EXPECT_TRUE(shell.opened.isEmpty());
    random.value = 0.065;
    load();
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl(QString::fromLatin1(kHomePageAddress))});
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// shell.answer false makes the attempt to open the home page fail. The "File not found" report at
// label 108 must not stop the title and width steps that follow.
TEST_F(StartUpTest, BrowserThatCannotStartIsReportedAtLine108AndStartUpGoesOn) {
    random.value = 0.065;
    shell.answer = false;
    auto w = load();
    EXPECT_EQ(dialogs.messages(), QStringList{startUpReport("File not found", 108)});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Penumbrix"));
    EXPECT_EQ(child<QLineEdit>(*w, "Text1")->text(), QStringLiteral("30"));
}

// With no cursor file, hovering a button still sets Custom mode, but no cursor is set on the
// window, so the inherited pointer shows.
TEST_F(StartUpTest, WithoutCursorFileButtonsShowTheDefaultPointerSilently) {
    auto w = load();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    hover(child<QPushButton>(*w, "PushButton2"));
    EXPECT_EQ(w->pointerMode(), PointerMode::Custom);
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
}

TEST_F(StartUpTest, CursorFileBesideTheProgramBecomesTheHand) {
    // PENUMBRIX_BIN_DIR comes from the build and points at the cursor file shipped with the
    // program. The test copies it beside the program, and the hot spot (6,0) is expected from that
    // file.
    QFile shipped(QStringLiteral(PENUMBRIX_BIN_DIR "/HAND-M.CUR"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    putBesideProgram(QStringLiteral("HAND-M.CUR"), shipped.readAll());
    auto w = load();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    hover(child<QPushButton>(*w, "PushButton7"));
    ASSERT_EQ(w->pointerMode(), PointerMode::Custom);
    EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(6, 0));
}

TEST_F(StartUpTest, DamagedCursorFileIsReportedAtLine106) {
    // Bytes that are not a cursor give "Invalid picture" at label 106, and afterwards a hovered
    // button sets no cursor at all.
    putBesideProgram(QStringLiteral("HAND-M.CUR"), QByteArray("not a cursor"));
    auto w = load();
    EXPECT_EQ(dialogs.messages(), QStringList{startUpReport("Invalid picture", 106)});
    hover(child<QPushButton>(*w, "PushButton1"));
    EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
}

TEST_F(StartUpTest, SkinFileRecoloursAndStylesTheWindow) {
    const QByteArray sheet = "QPushButton { color: #123456; }";
    putBesideProgram(QStringLiteral("x/o.cjs"), sheet);
    auto w = load();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // endsWith rather than equality: the window's style sheet may carry text before the skin's
    // contents.
    EXPECT_TRUE(w->styleSheet().endsWith(QString::fromLatin1(sheet)))
        << w->styleSheet().toStdString();
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    // The unskinned colour is white, so if the platform's button face were also white, the colour
    // checks below would pass without proving anything.
    ASSERT_NE(buttonFace, QColor(Qt::white)) << "the style's button face must differ from white";
    for (const char* name :
         {"Frame1", "Frame2", "Frame3", "Option1", "Option2", "Option3", "Option4"})
        EXPECT_EQ(child<QWidget>(*w, name)->palette().color(QPalette::Window), buttonFace) << name;
    EXPECT_EQ(w->palette().color(QPalette::Window), buttonFace);
}

TEST_F(StartUpTest, WithoutSkinFileTheWindowStaysWhite) {
    // A folder of the skin's name is no skin file.
    QDir().mkpath(programDir.filePath(QStringLiteral("x/o.cjs")));
    auto w = load();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(w->styleSheet().isEmpty());
    for (const char* name : {"Frame1", "Option2"})
        EXPECT_EQ(child<QWidget>(*w, name)->palette().color(QPalette::Window), QColor(Qt::white));
}

// The sample record is built at start-up while it is missing, and kept once it exists.
TEST_F(StartUpTest, SampleRecordIsBuiltOnlyWhileMissing) {
    // The stored record is expected to join the full paths with '|', with A.jpg listed before
    // b.bmp.
    putBesideProgram(QStringLiteral("Samples/b.bmp"), "x");
    putBesideProgram(QStringLiteral("Samples/A.jpg"), "x");
    load();
    const QString stored = store.values.value(QStringLiteral("Snapshot"));
    // scrambleText and unscrambleText take an event pump; NullEventPump is the one passed here.
    NullEventPump quiet;
    const QString sample = programDir.path() + QStringLiteral("/Samples/");
    EXPECT_EQ(unscrambleText(stored, QString::fromLatin1(kSnapshotKey), quiet),
              sample + QStringLiteral("A.jpg|") + sample + QStringLiteral("b.bmp"));

    // c.gif is added only after the record exists. The second start must neither change the record
    // nor write it again.
    putBesideProgram(QStringLiteral("Samples/c.gif"), "x");
    store.writes.clear();
    load();
    EXPECT_EQ(store.values.value(QStringLiteral("Snapshot")), stored);
    EXPECT_TRUE(store.writes.filter(QStringLiteral("Snapshot=")).isEmpty());
}

// A record left by a copy of the program that was moved or removed names nothing; start-up
// builds a new one from this copy's samples.
TEST_F(StartUpTest, SampleRecordOfAGoneProgramFolderIsRebuilt) {
    NullEventPump quiet;
    const QString key = QString::fromLatin1(kSnapshotKey);
    // Seeds a record whose only path lies in a folder that does not exist, written through the
    // same store that start-up reads.
    store.saveSetting(QStringLiteral("Snapshot"),
                      scrambleText(QStringLiteral("/gone/penumbrix/Samples/a.jpg"), key, quiet));
    putBesideProgram(QStringLiteral("Samples/a.jpg"), "x");
    load();
    // The rebuilt record holds this program folder's single sample and nothing from the old path.
    EXPECT_EQ(unscrambleText(store.values.value(QStringLiteral("Snapshot")), key, quiet),
              programDir.path() + QStringLiteral("/Samples/a.jpg"));
}
