// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"
#include "app/ProgressBar.h"
#include "filelist/FileListModel.h"
#include "support/ImageCompare.h"
#include "support/WindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

using namespace penumbrix;

namespace {

// One row of the window's layout table: twips, relative to the container.
struct ControlRow {
    const char* name;
    const char* caption;  // nullptr: no caption to check
    const char* inside;
    int left, top, width, height;
};

constexpr ControlRow kLayout[] = {
    {"ListView1", nullptr, "Form1", 120, 120, 7800, 2535},
    {"PushButton4", "Add Image File(s)", "Form1", 120, 2750, 3840, 405},
    {"PushButton1", "Add All Image Files In Folder", "Form1", 4080, 2750, 3840, 405},
    {"PushButton3", "Clear List", "Form1", 120, 3260, 3840, 405},
    {"PushButton5", "Load Sample/Example Files", "Form1", 4080, 3260, 3840, 405},
    {"Frame2", "Shadow Thickness (1 - 100)", "Form1", 120, 3735, 7800, 825},
    {"Text1", "10", "Frame2", 240, 300, 7245, 345},
    {"Frame1", "Save Options", "Form1", 120, 4620, 7800, 735},
    {"Option2", "Save As JPG", "Frame1", 240, 320, 1725, 240},
    {"Option1", "Save As BMP", "Frame1", 2040, 320, 1725, 240},
    {"Option3", "Save As PNG", "Frame1", 3840, 320, 1725, 240},
    {"Option4", "Save As WEBP", "Frame1", 5640, 320, 1725, 240},
    {"Frame3", "Save Results To This Folder", "Form1", 120, 5430, 7800, 810},
    {"Text2", "", "Frame3", 240, 300, 6660, 345},
    {"PushButton7", "...", "Frame3", 6960, 300, 600, 345},
    {"PushButton2", "Start Adding", "Form1", 120, 6360, 7800, 405},
    {"ProgressBar1", "Progress Bar", "Form1", 120, 6885, 7800, 405},
    {"Creator", nullptr, "Form1", 3240, 0, 495, 480},
};

// The focusable controls in the table's tab order (frames, the progress bar and the
// hidden work surface take no focus).
const char* const kTabOrder[] = {"ListView1",   "Option1",     "Option2",     "Option3",
                                 "Option4",     "Text1",       "PushButton4", "PushButton1",
                                 "PushButton2", "PushButton3", "PushButton5", "Text2",
                                 "PushButton7"};

QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<ProgressBar*>(w)) return p->text();
    return QStringLiteral("<no caption>");
}

using MainWindowTest = test::WindowFixture;

}  // namespace

TEST_F(MainWindowTest, EveryControlSitsWhereTheLayoutTablePutsIt) {
    MainWindow& window = this->window();
    ASSERT_EQ(window.logicalDpiX(), 96) << "the expectations below are 96-dpi pixels";
    for (const ControlRow& c : kLayout) {
        SCOPED_TRACE(c.name);
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.inside));
        // 15 twips to the pixel at 96 dpi, rounded as the window rounds.
        const auto px = [](int t) { return static_cast<int>(std::lround(t / 15.0)); };
        EXPECT_EQ(w->geometry(), QRect(px(c.left), px(c.top), px(c.width), px(c.height)));
        if (c.caption) {
            EXPECT_EQ(captionOf(w), QString::fromLatin1(c.caption));
        }
        // Creator is the batch run's work surface and is never shown.
        EXPECT_EQ(w->isVisibleTo(&window), QByteArray(c.name) != "Creator");
    }
    EXPECT_EQ(window.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Form1"));
}

TEST_F(MainWindowTest, WindowIsFixedAtItsClientSizeAndCannotBeMaximised) {
    MainWindow& window = this->window();
    window.show();
    EXPECT_EQ(window.size(), QSize(536, 494));
    EXPECT_EQ(window.minimumSize(), QSize(536, 494));
    EXPECT_EQ(window.maximumSize(), QSize(536, 494));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* creator = window.findChild<QWidget*>(QStringLiteral("Creator"));
    ASSERT_NE(creator, nullptr);
    EXPECT_FALSE(creator->isVisible());
}

TEST_F(MainWindowTest, FontsAreArialBoldWithLiberationSansStandingIn) {
    MainWindow& window = this->window();
    const auto check = [](QWidget* w, double points) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), points);
        EXPECT_TRUE(w->font().bold());
        const QFontInfo info(w->font());
        EXPECT_TRUE(info.family() == QStringLiteral("Arial") ||
                    info.family() == QStringLiteral("Liberation Sans"))
            << info.family().toStdString();
        EXPECT_TRUE(info.bold());
    };
    check(&window, 9);
    for (const char* name : {"ListView1", "Frame1", "Frame2", "Frame3", "Option1", "Option2",
                             "Option3", "Option4", "Text1", "Text2", "ProgressBar1"})
        check(window.findChild<QWidget*>(QString::fromLatin1(name)), 9);
    for (const char* name :
         {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5", "PushButton7"})
        check(window.findChild<QWidget*>(QString::fromLatin1(name)), 11.25);
}

TEST_F(MainWindowTest, WindowFramesAndOptionsAreWhiteAndOptionsExcludeEachOther) {
    MainWindow& window = this->window();
    for (const char* name :
         {"Form1", "Frame1", "Frame2", "Frame3", "Option1", "Option2", "Option3", "Option4"}) {
        QWidget* w = QByteArray(name) == "Form1"
                         ? &window
                         : window.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_TRUE(w->autoFillBackground()) << name;
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white)) << name;
    }
    // What is painted, not only what is set (the style tints the inside of frames by a shade,
    // so only the option buttons and the window surface are checked here).
    for (const char* name : {"Option1", "Option2", "Option3", "Option4"}) {
        const QImage shown =
            window.findChild<QWidget*>(QString::fromLatin1(name))->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() / 2), QColor(Qt::white))
            << name;
    }
    const QImage surface = window.grab().toImage();
    EXPECT_EQ(surface.pixelColor(3, 3), QColor(Qt::white));
    auto* option1 = window.findChild<QRadioButton*>(QStringLiteral("Option1"));
    auto* option2 = window.findChild<QRadioButton*>(QStringLiteral("Option2"));
    EXPECT_TRUE(option2->isChecked());
    EXPECT_FALSE(option1->isChecked());
    option1->click();
    EXPECT_TRUE(option1->isChecked());
    EXPECT_FALSE(option2->isChecked());
    // Each of the four options clears the other three.
    const struct {
        const char* name;
    } options[] = {{"Option3"}, {"Option4"}, {"Option2"}, {"Option1"}};
    for (const auto& o : options) {
        window.findChild<QRadioButton*>(QString::fromLatin1(o.name))->click();
        for (const char* other : {"Option1", "Option2", "Option3", "Option4"})
            EXPECT_EQ(window.findChild<QRadioButton*>(QString::fromLatin1(other))->isChecked(),
                      QByteArray(other) == o.name)
                << o.name << " clicked, " << other;
    }
    auto* bar = window.findChild<ProgressBar*>(QStringLiteral("ProgressBar1"));
    EXPECT_TRUE(bar->isTextVisible());
}

TEST_F(MainWindowTest, TabOrderFollowsTheLayoutTable) {
    MainWindow& window = this->window();
    QStringList wanted;
    for (const char* name : kTabOrder) wanted << QString::fromLatin1(name);
    // Walk the focus chain once round from the list, keeping the table's controls.
    auto* start = window.findChild<QWidget*>(QStringLiteral("ListView1"));
    QStringList seen;
    QWidget* w = start;
    do {
        if (wanted.contains(w->objectName()) && (w->focusPolicy() & Qt::TabFocus))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start);
    EXPECT_EQ(seen, wanted);
}

TEST_F(MainWindowTest, ClosingWhileIdleEndsQuietly) {
    MainWindow& window = this->window();
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fakes.dialogs.shown.isEmpty());
    EXPECT_TRUE(fakes.store.writes.isEmpty());
    // Nothing to interrupt: the normal end of the event loop ends the program.
    EXPECT_EQ(fakes.terminations, 0);
}

namespace {

// Closes the window when the run lets events through for the n-th time, as a click on the
// close box in the middle of a run.
void closeOnPump(test::FakeServices& fakes, MainWindow& window, int n) {
    fakes.pump.onPump = [&fakes, &window, n] {
        if (fakes.pump.calls == n) window.close();
    };
}

// Two pictures to shadow and an empty output folder.
struct RunFolders {
    RunFolders() {
        QDir(root.path()).mkpath(QStringLiteral("in"));
        QDir(root.path()).mkpath(QStringLiteral("out"));
        for (const char* name : {"first.png", "second.png"})
            test::asymmetricImage(6, 4).save(root.filePath(QStringLiteral("in/") + name));
    }
    QString in(const char* name) const { return root.filePath(QStringLiteral("in/") + name); }
    QString out() const { return root.filePath(QStringLiteral("out")) + QLatin1Char('/'); }
    QStringList outputs() const {
        return QDir(out()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir root;
};

void prepareRun(MainWindow& window, const RunFolders& folders) {
    window.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(folders.out());
    window.fileList().addFileRow(folders.in("first.png"));
    window.fileList().addFileRow(folders.in("second.png"));
}

}  // namespace

TEST_F(MainWindowTest, ClosingDuringARunTerminatesWithoutAQuestion) {
    RunFolders folders;
    MainWindow& window = this->window();
    closeOnPump(fakes, window, 1);
    window.show();
    prepareRun(window, folders);
    fakes.store.writes.clear();
    window.startAdding();
    EXPECT_GE(fakes.terminations, 1);
    // No question before ending, and the close itself stored nothing.
    for (const auto& shown : fakes.dialogs.shown) EXPECT_NE(shown.kind, QStringLiteral("question"));
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}

TEST_F(MainWindowTest, ClosingDuringARunEndsTheProgramBeforeTheNextFile) {
    GTEST_FLAG_SET(death_test_style, "fast");
    RunFolders folders;
    // The run lets events through twice as a row begins and once as it completes. With one
    // worker, the second row begins while the first reaches the disk, so the fifth time is
    // after the first file was put in place, with the second in flight.
    EXPECT_EXIT(
        {
            fakes.terminate = [] { std::_Exit(0); };  // the real end of the program
            MainWindow& window = this->window();
            window.setBatchJobs(1);
            closeOnPump(fakes, window, 5);
            window.show();
            prepareRun(window, folders);
            window.startAdding();
            std::fprintf(stderr, "the run resumed after closing\n");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // The first output is whole; the second was never put in place; nothing half-written
    // remains.
    EXPECT_EQ(folders.outputs(), QStringList{QStringLiteral("first-shadowed.jpg")});
    QImageReader reader(folders.out() + QStringLiteral("first-shadowed.jpg"));
    const QImage written = reader.read();
    EXPECT_FALSE(written.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(written.size(), QSize(6 + 10, 4 + 10));
}

// With files in flight on several workers, closing removes every output not yet in place.
TEST_F(MainWindowTest, ClosingWhileFilesAreInFlightLeavesNoPartOfThem) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int closeAt : {2, 3, 4, 5}) {
        RunFolders folders;
        EXPECT_EXIT(
            {
                fakes.terminate = [] { std::_Exit(0); };
                MainWindow& window = this->window();
                window.setBatchJobs(2);
                closeOnPump(fakes, window, closeAt);
                window.show();
                prepareRun(window, folders);
                window.startAdding();
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        // Hidden files too: a new output is made under a name of its own until it is in place.
        const QStringList left =
            QDir(folders.out()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : left) {
            EXPECT_TRUE(name == QStringLiteral("first-shadowed.jpg") ||
                        name == QStringLiteral("second-shadowed.jpg"))
                << name.toStdString() << " after closing at " << closeAt;
            EXPECT_EQ(QImage(folders.out() + name).size(), QSize(16, 14)) << name.toStdString();
        }
    }
}

TEST_F(MainWindowTest, ClosingDuringTheScanOfADroppedFolderTerminates) {
    QTemporaryDir dropped;
    ASSERT_TRUE(QDir(dropped.path()).mkpath(QStringLiteral("inner")));
    MainWindow& window = this->window();
    closeOnPump(fakes, window, 1);
    window.show();
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    ASSERT_NE(list, nullptr);
    // A real drop on the list, as a file manager delivers it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped.path())});
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_GE(fakes.terminations, 1);
}
