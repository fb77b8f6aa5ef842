// SPDX-License-Identifier: MIT
// The push buttons' commands as the keyboard and impatient hands reach them.
#include "app/MainWindow.h"

#include "app/ProgressBar.h"
#include "filelist/FileListModel.h"
#include "filelist/SampleFiles.h"
#include "support/ImageCompare.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace penumbrix {
namespace {

// The six push buttons, by designer name.
QPushButton& button(MainWindow& w, const char* name) {
    // Searches all descendants by object name; when a name is missing, the failure message carries
    // that name.
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return *b;
}

// Everything a command can use: two pictures to shadow, an output folder, a folder tree to add
// and a sample folder with its stored record.
class CommandsTest : public test::WindowFixture {
  protected:
    // Each picture is a 6 by 4 PNG. tree/ holds a nested sub/ folder, so adding that folder has
    // two levels to walk. A 5 by 5 sample goes under the program folder's Samples folder, and its
    // stored record is built from it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"in/first.png", "in/second.png", "tree/a.jpg", "tree/sub/b.jpg"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            // QImage::save does not create folders, so each picture's parent folder is made first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(test::asymmetricImage(6, 4).save(path, "PNG"));
        }
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        const QString program = fakes.programDir.path();
        QDir().mkpath(program + QStringLiteral("/Samples"));
        ASSERT_TRUE(test::asymmetricImage(5, 5).save(program + QStringLiteral("/Samples/s.png")));
        buildSampleSnapshot(program, fakes.store, fakes.pump);
        // buildSampleSnapshot is handed the pump, so the count is zeroed afterwards; from here it
        // counts only what the command under test lets through.
        fakes.pump.calls = 0;
    }
    // A window on the fixture's fakes, ready for a run.
    MainWindow& prepared(MainWindow& w) {
        w.outputFolderEdit().setText(dir.filePath(QStringLiteral("out")));
        w.fileList().addFileRow(dir.filePath(QStringLiteral("in/first.png")));
        w.fileList().addFileRow(dir.filePath(QStringLiteral("in/second.png")));
        return w;
    }
    // What the dialogs are told to answer, afresh before each command.
    void answerEverything() {
        // Every queue is emptied before it is refilled with exactly one answer. Whichever dialog a
        // command opens first gets a fixed answer, and nothing left over from an earlier command
        // can shift the queue. The yes/no answer is no, and the picked file in/picked.png is never
        // written by SetUp.
        auto& d = fakes.dialogs;
        d.inputAnswers.clear();
        d.inputAnswers.enqueue(QStringLiteral("jpg"));
        d.folderAnswers.clear();
        d.folderAnswers.enqueue(dir.filePath(QStringLiteral("tree")));
        d.yesNoAnswers.clear();
        d.yesNoAnswers.enqueue(false);
        d.openAnswers.clear();
        d.openAnswers.enqueue({dir.filePath(QStringLiteral("in/picked.png")), 0});
    }
    QStringList outputs() const {
        // Lists plain files only, in QDir's default name order, so first-shadowed.jpg comes before
        // second-shadowed.jpg.
        return QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files);
    }

    // Root of every file the commands touch; it is removed when the fixture ends.
    QTemporaryDir dir;
};

// --- Enter and Return -------------------------------------------------------------------

// Each button's command leaves a trace in the fakes.
struct KeyCase {
    const char* button;
    // "cleared" marks PushButton3, whose command empties the list without showing any dialog.
    const char* trace;  // the kind of the first dialog shown, or "cleared"
};

// Three keys times six buttons give eighteen cases, each on a fresh window. The window must be
// active so that the key reaches the focused button.
TEST_F(CommandsTest, EnterReturnAndSpacePressTheFocusedButton) {
    const KeyCase cases[] = {
        {"PushButton4", "open"},     {"PushButton1", "input"},   {"PushButton3", "cleared"},
        {"PushButton5", "question"}, {"PushButton2", "message"}, {"PushButton7", "folder"},
    };
    const struct {
        const char* name;
        Qt::Key key;
        // Keypad Enter is sent with KeypadModifier, as a real keypad delivers it.
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    for (const auto& k : keys) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " on " + c.button);
            // A fresh window per case keeps a cleared list or a used dialog answer from carrying
            // into the next case.
            MainWindow window(fakes.services());
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            prepared(window);
            // Cleared after showing and preparing, so only the key's command leaves traces.
            fakes.dialogs.shown.clear();
            answerEverything();
            QPushButton& b = button(window, c.button);
            b.setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b.hasFocus());
            // The key goes to whatever QApplication reports as focused, the same path a real
            // keypress takes, rather than straight to b.
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            // QByteArray compares contents; comparing two const char* with == would compare
            // pointers.
            if (QByteArray(c.trace) == "cleared") {
                EXPECT_EQ(window.fileList().count(), 0);
                EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
            } else {
                ASSERT_FALSE(fakes.dialogs.shown.isEmpty());
                // Only the first dialog is checked, because a command may show more after it.
                EXPECT_EQ(fakes.dialogs.shown.front().kind, QString::fromLatin1(c.trace));
            }
        }
    }
}

TEST_F(CommandsTest, EnterInATextBoxPressesNoButton) {
    MainWindow& window = prepared(this->window());
    window.show();
    fakes.dialogs.shown.clear();
    // Both line edits get Return and keypad Enter. Still no dialog and still two rows afterwards
    // means no default button fired.
    for (QLineEdit* edit : {&window.widthEdit(), &window.outputFolderEdit()}) {
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    }
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_EQ(window.fileList().count(), 2);
}

// --- One long command at a time ------------------------------------------------------------

struct Outer {
    const char* name;
    // The root argument is used only by droppedFolder, which needs the path of tree/.
    std::function<void(MainWindow&, const QString& root)> start;
};

// Reentry::outer indexes this table, and PrintTo and the test names read its names.
const Outer kOuter[] = {
    {"run", [](MainWindow& w, const QString&) { w.startButton().click(); }},
    {"addAll", [](MainWindow& w, const QString&) { w.addFolderButton().click(); }},
    {"samples", [](MainWindow& w, const QString&) { w.samplesButton().click(); }},
    {"droppedFolder",
     [](MainWindow& w, const QString& root) {
         w.addDroppedPaths({root + QStringLiteral("/tree")});
     }},
};

// The buttons pressed in the middle of a long command; PushButton3 is not among them.
const char* const kGatedButtons[] = {"PushButton2", "PushButton4", "PushButton1", "PushButton5",
                                     "PushButton7"};

struct Reentry {
    int outer;
    const char* inner;
};

// Lets gtest print a parameter such as "run+PushButton2" in failure messages.
void PrintTo(const Reentry& r, std::ostream* os) { *os << kOuter[r.outer].name << "+" << r.inner; }

class ReentryTest : public CommandsTest, public ::testing::WithParamInterface<Reentry> {};

// A press of any long command's button while one runs does nothing at all: the command ends
// exactly as it does alone. Afterwards the button works again.
TEST_P(ReentryTest, APressDuringALongCommandDoesNothing) {
    const Outer& outer = kOuter[GetParam().outer];
    const QString root = dir.path();

    // First the command runs alone in the fixture's window, to record the dialogs and rows it
    // produces.
    MainWindow& alone = prepared(window());
    answerEverything();
    outer.start(alone, root);
    // With no pump calls, the injected click below would never happen and the comparison would
    // prove nothing.
    ASSERT_GT(fakes.pump.calls, 0) << "the command let no events through";
    const QList<test::FakeDialogs::Shown> shownAlone = fakes.dialogs.shown;
    const QStringList rowsAlone = alone.fileList().rows();
    // The output folder is emptied and made again, so the second run starts from the same empty
    // folder as the first.
    QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
    QDir().mkpath(dir.filePath(QStringLiteral("out")));

    MainWindow pressed(fakes.services());
    prepared(pressed);
    fakes.dialogs.shown.clear();
    fakes.pump.calls = 0;
    answerEverything();
    QPushButton& inner = button(pressed, GetParam().inner);
    // The count is compared to 1, so the click lands exactly once, the first time the command lets
    // events through.
    fakes.pump.onPump = [&] {
        if (fakes.pump.calls == 1) QTest::mouseClick(&inner, Qt::LeftButton);
    };
    outer.start(pressed, root);
    // Cleared so that the lambda, which holds references to locals, is not called by anything
    // after the run.
    fakes.pump.onPump = nullptr;

    // The disturbed run must show the same dialogs, kind and text, in the same order as the run
    // alone.
    ASSERT_EQ(fakes.dialogs.shown.size(), shownAlone.size());
    for (qsizetype i = 0; i < shownAlone.size(); ++i) {
        EXPECT_EQ(fakes.dialogs.shown[i].kind, shownAlone[i].kind) << i;
        EXPECT_EQ(fakes.dialogs.shown[i].text, shownAlone[i].text) << i;
    }
    EXPECT_EQ(pressed.fileList().rows(), rowsAlone);
    EXPECT_FALSE(pressed.isCommandRunning());

    // Fresh answers, then a real click: a dialog must appear, showing that the button was not left
    // blocked.
    fakes.dialogs.shown.clear();
    answerEverything();
    QTest::mouseClick(&inner, Qt::LeftButton);
    EXPECT_FALSE(fakes.dialogs.shown.isEmpty()) << "the button stayed dead after the command";
}

// Four commands times five buttons give twenty pairs.
std::vector<Reentry> allReentries() {
    std::vector<Reentry> out;
    for (int o = 0; o < static_cast<int>(std::size(kOuter)); ++o)
        for (const char* inner : kGatedButtons) out.push_back({o, inner});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllPairs, ReentryTest, ::testing::ValuesIn(allReentries()),
                         [](const auto& p) {
                             // Uses "_" rather than PrintTo's "+", because gtest parameter names
                             // may hold only letters, digits and underscores.
                             return std::string(kOuter[p.param.outer].name) + "_" + p.param.inner;
                         });

// The real thing: the second click of a double-click waits in the event queue and arrives
// while the run lets events through. One run, one "Done.", every output once.
TEST_F(CommandsTest, ADoubleClickOnStartAddingRunsOnce) {
    MainWindow& window = prepared(this->window());
    window.show();
    QPushButton& start = window.startButton();
    // runsSeen counts every clicked emission, including ones the window ignores.
    int runsSeen = 0;
    QStringList progress;
    fakes.pump.onPump = [&] {
        // The progress texts are collected only for the failure message at the pump-count check.
        progress << window.progressBar().text();
        QCoreApplication::processEvents();
    };
    // Button centre in local coordinates; the event also needs the matching global position.
    const QPoint at = start.rect().center();
    const auto post = [&](QEvent::Type type, Qt::MouseButtons held) {
        QCoreApplication::postEvent(
            &start, new QMouseEvent(type, QPointF(at), start.mapToGlobal(QPointF(at)),
                                    Qt::LeftButton, held, Qt::NoModifier));
    };
    // The posted press, release, double-click and release wait in the queue until the run's pump
    // calls processEvents below.
    post(QEvent::MouseButtonPress, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
    post(QEvent::MouseButtonDblClick, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
    // Connected after posting but before the real click, so both the real click and the queued
    // ones are counted.
    QObject::connect(&start, &QPushButton::clicked, [&] { ++runsSeen; });
    QTest::mouseClick(&start, Qt::LeftButton);
    // Delivers anything still queued once the run has ended, so late clicks are seen too.
    QCoreApplication::processEvents();

    EXPECT_GE(runsSeen, 2) << "the queued clicks never arrived";
    // Exactly one "Done." means the queued clicks started no second run.
    EXPECT_EQ(fakes.dialogs.messages(), QStringList{QStringLiteral("Done.")});
    // Three times per file a run lets events through; a second run inside would add its own.
    EXPECT_EQ(fakes.pump.calls, 6) << progress.join(u'|').toStdString();
    EXPECT_EQ(outputs(), QStringList({QStringLiteral("first-shadowed.jpg"),
                                      QStringLiteral("second-shadowed.jpg")}));
}

}  // namespace
}  // namespace penumbrix
