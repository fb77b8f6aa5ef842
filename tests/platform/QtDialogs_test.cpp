// SPDX-License-Identifier: MIT
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "filelist/FileListCommands.h"

#include <gtest/gtest.h>

#include <functional>

namespace penumbrix {
namespace {

// Acts on the picker once it is shown, as a user would, then lets pickFolder return.
QString pick(QtDialogs& dialogs, const QString& prompt, const QString& start,
             const std::function<void(QFileDialog&)>& act) {
    // pickFolder shows the dialog modally and does not return until it closes. The action
    // therefore runs from this timer, whose ticks are handled inside the dialog's own event loop.
    QTimer timer;
    timer.setInterval(10);
    // Every 10 ms the handler scans the top-level widgets for a visible file dialog.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog && dialog->isVisible()) {
                // The timer stops before acting, so the action runs once only.
                timer.stop();
                act(*dialog);
                return;
            }
        }
    });
    timer.start();
    return dialogs.pickFolder(prompt, start);
}

class PickFolderTest : public ::testing::Test {
  protected:
    // Each test starts with "start/inner" and "other" folders under a fresh temporary folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("start/inner"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("other"));
    }
    QString path(const QString& rel) const { return m_dir.path() + u'/' + rel; }
    QTemporaryDir m_dir;
    QWidget owner;
    // The owner widget is handed to QtDialogs and must come back as the dialog's parent.
    QtDialogs dialogs{&owner, [] { return QStringLiteral("Penumbrix"); }};
};

TEST_F(PickFolderTest, CancelGivesEmpty) {
    // A cancelled picker gives an empty string.
    EXPECT_EQ(
        pick(dialogs, "Please select folder:", path("start"), [](QFileDialog& d) { d.reject(); }),
        QString());
}

TEST_F(PickFolderTest, OpensOwnedAndTitledOnTheStartFolder) {
    // Two different start folders show that the dialog opens on the one given, not a fixed folder.
    for (const QString& start : {path("start"), path("other")}) {
        QString title;
        QString shownAt;
        QWidget* parent = nullptr;
        bool modal = false;
        pick(dialogs, "Please select folder:", start, [&](QFileDialog& d) {
            title = d.windowTitle();
            shownAt = d.directory().absolutePath();
            parent = d.parentWidget();
            modal = d.isModal();
            d.reject();
        });
        // The title is the prompt passed in, not the application name.
        EXPECT_EQ(title, "Please select folder:");
        EXPECT_EQ(shownAt, start);
        EXPECT_EQ(parent, &owner);
        EXPECT_TRUE(modal);
    }
}

TEST_F(PickFolderTest, ConfirmedFolderComesBackWithoutTrailingSeparatorRootWithOne) {
    EXPECT_EQ(pick(dialogs, "p", path("start"),
                   [&](QFileDialog& d) {
                       // The folder is set with a trailing '/', and the result must come back
                       // without it.
                       d.setDirectory(path("start/inner/"));
                       QMetaObject::invokeMethod(&d, "accept");
                   }),
              path("start/inner"));
    EXPECT_EQ(pick(dialogs, "p", path("start"),
                   [](QFileDialog& d) {
                       // The root folder is the exception: it keeps its single separator.
                       d.setDirectory("/");
                       QMetaObject::invokeMethod(&d, "accept");
                   }),
              "/");
}

TEST_F(PickFolderTest, AMissingStartFolderStillOpens) {
    // A start folder that does not exist must not stop the dialog from showing; the timer still
    // finds it and rejects it.
    EXPECT_EQ(pick(dialogs, "p", path("gone"), [](QFileDialog& d) { d.reject(); }), QString());
}

// Whatever the dialog hands back, folder + separator + each name must be the chosen file.
TEST(OpenFilesShape, FolderAndNamesRebuildEveryChosenPath) {
    // Several files come back as their common folder followed by each path relative to it, all
    // joined with NUL characters. A single file comes back as its full path, and an empty list as
    // an empty string.
    const QChar nul(u'\0');
    const struct {
        QStringList files;
        QString shape;
    } cases[] = {
        {{}, QString()},
        {{QStringLiteral("/p/a.jpg")}, QStringLiteral("/p/a.jpg")},
        {{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.gif")},
         QStringList{QStringLiteral("/p"), QStringLiteral("a.jpg"), QStringLiteral("b.gif")}.join(
             nul)},
        {{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")},
         QStringList{QStringLiteral("/"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}.join(
             nul)},
        {{QStringLiteral("/p/q/a.jpg"), QStringLiteral("/p/r/b.jpg"), QStringLiteral("/p/c.jpg")},
         QStringList{QStringLiteral("/p"), QStringLiteral("q/a.jpg"), QStringLiteral("r/b.jpg"),
                     QStringLiteral("c.jpg")}
             .join(nul)},
        {{QStringLiteral("/pa/a.jpg"), QStringLiteral("/pb/b.jpg")},
         QStringList{QStringLiteral("/"), QStringLiteral("pa/a.jpg"), QStringLiteral("pb/b.jpg")}
             .join(nul)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtDialogs::openFilesShape(c.files), c.shape) << c.files.join(u' ').toStdString();
}

}  // namespace
}  // namespace penumbrix

namespace penumbrix {
namespace {

// The open dialog imposes no test of existence: a name typed for a file that is not there
// comes back like any other. Disabled while it fails: Qt's dialog in ExistingFiles mode
// answers such a name with "File not found." and keeps the dialog open.
TEST(OpenFilesTest, ATypedNameOfAMissingFileIsReturned) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget owner;
    QtDialogs dialogs{&owner, [] { return QStringLiteral("Penumbrix"); }};
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    bool typed = false;
    QTimer timer;
    timer.setInterval(10);
    // On each tick, a visible message box means the dialog refused the name; it is closed and the
    // tick ends. The next tick then finds the dialog still open with typed already set and rejects
    // it, so openFiles returns instead of hanging.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A refusal would come as a message box on top of the dialog: close it, then give up.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                box->accept();
                return;
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            if (typed) {
                dialog->reject();
                return;
            }
            typed = true;
            // The folder is set first so the typed name resolves to dir/missing.jpg, the expected
            // result.
            dialog->setDirectory(dir.path());
            // Typed into the name field, as a user does.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QStringLiteral("missing.jpg"));
            // As the Open button does; queued, so a refusal's message box meets this timer.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
            return;
        }
    });
    timer.start();
    const OpenFilesResult result = dialogs.openFiles(QStringLiteral("Add"), QString());
    // The timer is stopped once openFiles has returned, so no later tick touches other widgets.
    timer.stop();
    EXPECT_TRUE(typed);
    // fileName holds the full path of the typed file, not only its name.
    EXPECT_EQ(result.fileName, missing);
}

// The adding command's filter as the real dialog shows it: each entry by its description, the
// first chosen, and each listing the files it names whatever their letter case.
TEST(OpenFilesTest, FilterEntriesShowTheirDescriptionsAndListFilesOfAnyCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names = {QStringLiteral("IMG_0001.JPG"), QStringLiteral("scan.PNG"),
                               QStringLiteral("page.tiff"), QStringLiteral("notes.txt")};
    // Each QFile creates an empty file and closes it when it goes out of scope at the end of the
    // iteration.
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QWidget owner;
    QtDialogs dialogs{&owner, [] { return QStringLiteral("Penumbrix"); }};
    QStringList shownEntries;
    QString chosenAtFirst;
    QList<QStringList> listed;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            timer.stop();
            // These object names belong to Qt's own widget-based dialog. If either widget is
            // missing, the dialog is rejected, and the later check on listed.size() fails.
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (!combo || !view) {
                dialog->reject();
                return;
            }
            for (int i = 0; i < combo->count(); ++i) shownEntries << combo->itemText(i);
            chosenAtFirst = combo->currentText();
            dialog->setDirectory(dir.path());
            // Each filter entry is selected in turn, and the file view's rows are recorded for it.
            for (const QString& filter : dialog->nameFilters()) {
                dialog->selectNameFilter(filter);
                // The folder is read in the background; the JPEG is in every entry.
                const auto rows = [view] {
                    QStringList out;
                    // Rows are read under the view's root index, which is the folder shown. They
                    // are sorted so that the order they arrive in does not matter.
                    const QModelIndex root = view->rootIndex();
                    for (int r = 0; r < view->model()->rowCount(root); ++r)
                        out << view->model()->index(r, 0, root).data().toString();
                    out.sort();
                    return out;
                };
                // The wait is up to 500 × 10 ms for names[0] to show up, then 50 ms more for the
                // remaining rows.
                for (int tries = 0; tries < 500 && !rows().contains(names[0]); ++tries)
                    QTest::qWait(10);
                QTest::qWait(50);
                const QStringList seen = rows();
                listed << seen;
            }
            dialog->reject();
            return;
        }
    });
    timer.start();
    dialogs.openFiles(QStringLiteral("Add"), addFilesFilter());
    // The first entry's text lists every pattern of the supported image types.
    EXPECT_EQ(shownEntries,
              QStringList({QStringLiteral("Supported Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;"
                                          "*.wmf;*.emf;*.ico;*.cur)"),
                           QString::fromLatin1(kReadableFilesDescription),
                           QStringLiteral("All files (*)")}));
    EXPECT_EQ(chosenAtFirst, shownEntries.value(0));
    ASSERT_EQ(listed.size(), 3);
    // The first entry lists only the upper-case JPEG: lower-case "*.jpg" matches "IMG_0001.JPG",
    // while PNG and TIFF are not in its patterns.
    EXPECT_EQ(listed[0], QStringList({QStringLiteral("IMG_0001.JPG")}));
    // The readable-files entry adds the PNG and TIFF but still leaves out the text file.
    EXPECT_EQ(listed[1], QStringList({QStringLiteral("IMG_0001.JPG"), QStringLiteral("page.tiff"),
                                      QStringLiteral("scan.PNG")}));
    EXPECT_EQ(listed[2], QStringList({QStringLiteral("IMG_0001.JPG"), QStringLiteral("notes.txt"),
                                      QStringLiteral("page.tiff"), QStringLiteral("scan.PNG")}));
}

}  // namespace
}  // namespace penumbrix
