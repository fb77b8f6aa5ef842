// SPDX-License-Identifier: MIT
#include "app/FileListView.h"

#include "app/MainWindow.h"
#include "filelist/FileListModel.h"
#include "filelist/SampleFiles.h"
#include "platform/EventPump.h"
#include "platform/Shell.h"
#include "support/MemorySettingsStore.h"
#include "support/PlatformFakes.h"
#include "support/RawNames.h"
#include "support/WindowFixture.h"
#include "util/NativePath.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace penumbrix {
namespace {

using test::RecordingShell;

// A list of `rows` rows "r1".. in a view about five rows high, its program folder a
// temporary folder that holds drag.ico unless told otherwise.
class FileListViewTest : public ::testing::Test {
  protected:
    // The drag.ico written here is the icon the view turns into its drag pointer;
    // MissingDragIconKeepsThePointerAndTheGesture deletes it to test the fallback.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        // A black vertical stroke 24 pixels tall at x = 16, so the icon is not wholly transparent.
        for (int i = 4; i < 28; ++i) icon.setPixel(16, i, qRgba(0, 0, 0, 255));
        ASSERT_TRUE(icon.save(m_dir.filePath(QStringLiteral("drag.ico")), "ICO"));
    }

    // Rows are added before the view is built, and each hook only records its call in the
    // fixture's fields. The view is sized so that its viewport holds five and a half rows: the
    // height is the frame's share plus 5.5 row heights. For example, with a 20-pixel row and a
    // 4-pixel frame, the height is 4 + 100 + 10 = 114.
    FileListView& makeView(int rows) {
        for (int i = 1; i <= rows; ++i) list.addFileRow(QStringLiteral("r%1").arg(i));
        FileListViewHooks hooks;
        hooks.isBusy = [this] { return busy; };
        hooks.addFolderTree = [this](const QString& f) { trees << f; };
        hooks.pointerOver = [this] { ++pointerOvers; };
        m_view = std::make_unique<FileListView>(list, m_dir.path(), std::move(hooks));
        // Shown at a throwaway height first, so that visualRect below reports a real row height.
        m_view->resize(400, 10);
        m_view->show();
        // With zero rows the index is invalid and rowH is 0, so the resize leaves only the frame;
        // the drop tests send their events straight to the viewport, so its size does not matter
        // to them.
        const int rowH = m_view->visualRect(list.index(0)).height();
        m_view->resize(400, m_view->height() - m_view->viewport()->height() + 5 * rowH + rowH / 2);
        return *m_view;
    }

    QWidget* vp() const { return m_view->viewport(); }
    // Rows are numbered from 1 here, to match their texts "r1", "r2" and so on, while list.index
    // counts from 0.
    QPoint rowCentre(int row) const { return m_view->visualRect(list.index(row - 1)).center(); }

    // Presses, releases and double-clicks carry the left button, and moves carry none. `held` is
    // the button state after the event, so a release passes Qt::NoButton.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, vp()->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        // Mouse events go to the viewport, where the item view receives them, and key events go to
        // the view itself.
        QApplication::sendEvent(vp(), &e);
    }
    void press(QPoint at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void moveHeld(QPoint at) { mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void release(QPoint at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    void key(int k, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(m_view.get(), &e);
    }

    // The expected row texts for 1-based row numbers: {1, 6} gives "r1", "r6".
    QStringList texts(std::initializer_list<int> rows) const {
        QStringList out;
        for (int r : rows) out << QStringLiteral("r%1").arg(r);
        return out;
    }

    // Members are destroyed in reverse order, so m_view goes before list and m_dir.
    QTemporaryDir m_dir;
    FileListModel list;
    std::unique_ptr<FileListView> m_view;
    // busy is the answer isBusy gives, trees collects each folder passed to addFolderTree, and
    // pointerOvers counts the calls to pointerOver.
    bool busy = false;
    QStringList trees;
    int pointerOvers = 0;
};

TEST_F(FileListViewTest, LooksAsTheWindowDescribesIt) {
    FileListView& view = makeView(1);
    EXPECT_EQ(view.objectName(), QStringLiteral("ListView1"));
    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal), QStringLiteral("Image File(s)"));
    EXPECT_EQ(view.toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                             "line to right and out of window to reveal full names."));
    EXPECT_EQ(view.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(view.font().pointSize(), 9);
    EXPECT_TRUE(view.font().bold());
    // Qt's own item dragging is off while drops are accepted. Rows are moved by the press-and-move
    // gesture tested below instead.
    EXPECT_FALSE(view.dragEnabled());
    EXPECT_TRUE(view.acceptDrops());
}

// Each of the four Deletes removes the row at index 1, so r2, r3, r4 and r5 go in turn and r1, r6
// remain. Backspace and X then leave the list alone.
TEST_F(FileListViewTest, DeleteWithAnyModifierRemovesTheSelectedRow) {
    FileListView& view = makeView(6);
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                          Qt::AltModifier};
    for (const auto m : mods) {
        view.setCurrentIndex(list.index(1));
        key(Qt::Key_Delete, m);
    }
    EXPECT_EQ(list.rows(), texts({1, 6}));
    view.setCurrentIndex(list.index(1));
    key(Qt::Key_Backspace, Qt::NoModifier);
    key(Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(list.rows(), texts({1, 6}));
}

// The double-click lands below the last row, yet the current row (index 2, "r3") is the one
// removed.
TEST_F(FileListViewTest, DoubleClickRemovesTheSelectedRowWhereverItLands) {
    FileListView& view = makeView(4);
    view.setCurrentIndex(list.index(2));
    const QPoint below(10, vp()->height() - 2);  // under the last row
    mouse(QEvent::MouseButtonDblClick, below, Qt::LeftButton);
    EXPECT_EQ(list.rows(), texts({1, 2, 4}));
}

// With isBusy true, neither Delete nor a double-click removes a row.
TEST_F(FileListViewTest, RemovalWaitsWhileBusy) {
    FileListView& view = makeView(3);
    busy = true;
    view.setCurrentIndex(list.index(0));
    key(Qt::Key_Delete, Qt::NoModifier);
    mouse(QEvent::MouseButtonDblClick, rowCentre(1), Qt::LeftButton);
    EXPECT_EQ(list.rows(), texts({1, 2, 3}));
}

// The gesture exchanges texts rather than moving a row. Row 2 (r2) swaps with row 5, and the
// selection follows it. Moving on to row 1 swaps row 5's r2 with r1. selectedRow() counts from 1.
TEST_F(FileListViewTest, DraggingARowExchangesTextsAndShowsTheDragPointer) {
    FileListView& view = makeView(5);
    press(rowCentre(2));
    EXPECT_EQ(vp()->cursor().shape(), Qt::BitmapCursor);
    moveHeld(rowCentre(5));
    EXPECT_EQ(list.rows(), texts({1, 5, 3, 4, 2}));
    EXPECT_EQ(view.selectedRow(), 5);
    moveHeld(rowCentre(1));
    EXPECT_EQ(list.rows(), texts({2, 5, 3, 4, 1}));
    EXPECT_EQ(view.selectedRow(), 1);
    release(rowCentre(1));
    EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);
    // After the release the pointer moves over rows without exchanging them.
    mouse(QEvent::MouseMove, rowCentre(4), Qt::NoButton);
    EXPECT_EQ(list.rows(), texts({2, 5, 3, 4, 1}));
    EXPECT_GT(pointerOvers, 0);
}

// Without the icon the pointer stays unchanged, but rows 1 and 3 still swap: r3, r2, r1.
TEST_F(FileListViewTest, MissingDragIconKeepsThePointerAndTheGesture) {
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("drag.ico"))));
    makeView(3);
    press(rowCentre(1));
    EXPECT_NE(vp()->cursor().shape(), Qt::BitmapCursor);
    moveHeld(rowCentre(3));
    EXPECT_EQ(list.rows(), texts({3, 2, 1}));
}

// The moving row (r2) is deleted after the press. The next move to row 1 exchanges nothing, and a
// move over an emptied list must not fail either.
TEST_F(FileListViewTest, RemovingTheMovingRowMidGestureDoesNotFail) {
    FileListView& view = makeView(4);
    press(rowCentre(2));
    view.setCurrentIndex(list.index(1));
    key(Qt::Key_Delete, Qt::NoModifier);
    moveHeld(rowCentre(1));
    EXPECT_EQ(list.rows(), texts({1, 3, 4}));
    list.clearRows();
    moveHeld(QPoint(5, 5));
    EXPECT_EQ(list.count(), 0);
}

// rowText and setRowText count rows from 1 here: after rows 12 and 11 exchange, rowText(11) is
// "r12". With row 10 at the top, row 11 lies in the middle band, while row 10 itself is in the top
// band.
TEST_F(FileListViewTest, ScrollsOnlyFromTheEdgeBandsAfterAnExchange) {
    FileListView& view = makeView(20);
    QScrollBar* bar = view.verticalScrollBar();
    view.scrollTo(list.index(9), QAbstractItemView::PositionAtTop);  // row 10 on top
    const int top = bar->value();
    ASSERT_GT(top, 0);
    const auto visible = [&](int row) {
        const QRect r = view.visualRect(list.index(row - 1));
        return r.top() >= 0 && r.bottom() < vp()->height();
    };
    ASSERT_FALSE(visible(9));

    // Pointer in the middle band: exchange, no scroll.
    press(rowCentre(12));
    moveHeld(rowCentre(11));
    EXPECT_EQ(list.rowText(11), QStringLiteral("r12"));
    EXPECT_EQ(bar->value(), top);
    // Top band over row 10: exchange, and row 9 comes into view.
    moveHeld(rowCentre(10));
    EXPECT_EQ(list.rowText(10), QStringLiteral("r12"));
    EXPECT_TRUE(visible(9));
    release(rowCentre(9));

    // A move in the top band without an exchange does not scroll.
    view.scrollTo(list.index(9), QAbstractItemView::PositionAtTop);
    const int again = bar->value();
    // Rows 10 and 11 get equal texts, so moving between them is no exchange, and so no scroll
    // follows.
    list.setRowText(10, QStringLiteral("same"));
    list.setRowText(11, QStringLiteral("same"));
    press(rowCentre(11));
    moveHeld(rowCentre(10));
    EXPECT_EQ(bar->value(), again);
    release(rowCentre(10));

    // Bottom band: the row below the exchanged one comes into view.
    const int lastVisible = view.indexAt(QPoint(5, vp()->height() - 2)).row() + 1;
    ASSERT_FALSE(visible(lastVisible + 1));
    press(rowCentre(lastVisible - 1));
    moveHeld(QPoint(5, vp()->height() - 2));
    EXPECT_TRUE(visible(lastVisible + 1));
}

// The caller owns the returned QMimeData: the case loop deletes each one, and the drop test holds
// its own in a unique_ptr.
QMimeData* urlData(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// A drag is accepted when any of its URLs is a local file, even if web URLs come with it. Web-only
// URLs and plain text are refused.
TEST_F(FileListViewTest, AcceptsOnlyDragsCarryingLocalFiles) {
    makeView(0);
    const QPoint at(20, 20);
    struct Case {
        const char* name;
        QMimeData* data;
        bool accepted;
    } const cases[] = {
        {"localFile", urlData({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))}), true},
        {"webAndLocal",
         urlData({QUrl(QStringLiteral("https://example.org/x.jpg")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp"))}),
         true},
        {"webOnly", urlData({QUrl(QStringLiteral("https://example.org/x.jpg"))}), false},
        {"textOnly",
         [] {
             auto* d = new QMimeData;
             d->setText(QStringLiteral("/tmp/a.jpg"));
             return d;
         }(),
         false},
    };
    for (const Case& c : cases) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, c.data, Qt::LeftButton,
                              Qt::NoModifier);
        // Read before sending, so that the action the handler leaves can be compared with what was
        // proposed.
        const Qt::DropAction proposed = enter.proposedAction();
        QApplication::sendEvent(vp(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(enter.dropAction(), proposed) << c.name;
        }
        // The move event is judged separately: a refused drag must also leave each move at
        // Qt::IgnoreAction.
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, c.data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(vp(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(move.dropAction(), Qt::IgnoreAction) << c.name;
        }
        // Deleted only after both events, which merely point at it.
        delete c.data;
    }
}

// The drop keeps URL order. A file already listed is added again, the web URL is skipped, and the
// folder goes to the addFolderTree hook instead of becoming a row. readme.txt is never created,
// yet it still becomes a row.
TEST_F(FileListViewTest, DropAddsFilesAsDroppedAndFoldersThroughTheTreeAdderInOrder) {
    makeView(0);
    list.addFileRow(QStringLiteral("/already.jpg"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("pics")));
    const QString folder = m_dir.filePath(QStringLiteral("pics"));
    const QString notAnImage = m_dir.filePath(QStringLiteral("readme.txt"));
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/already.jpg")),
                           QUrl(QStringLiteral("https://example.org/skip.jpg")),
                           QUrl::fromLocalFile(folder), QUrl::fromLocalFile(notAnImage)};
    std::unique_ptr<QMimeData> data(urlData(urls));
    // As a real drag does: the list takes the enter first, then the drop.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(vp(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(list.rows(), QStringList({QStringLiteral("/already.jpg"),
                                        QStringLiteral("/already.jpg"), notAnImage}));
    EXPECT_EQ(trees, QStringList{folder});
}

// The window's list and its three list buttons, with fake services.
using MainWindowFileListTest = test::WindowFixture;

// The empty Samples/a.jpg and the snapshot built from it are what the samples button adds after
// its yes answer. The add-files button takes the queued open answer.
TEST_F(MainWindowFileListTest, ButtonsAndListAreWired) {
    const QString program = fakes.programDir.path();
    ASSERT_TRUE(QDir(program).mkpath(QStringLiteral("Samples")));
    QFile sample(program + QStringLiteral("/Samples/a.jpg"));
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.close();
    buildSampleSnapshot(program, fakes.store, fakes.pump);
    MainWindow& window = this->window();

    EXPECT_EQ(window.fileListView().columnWidth(0), window.twips(7000));
    fakes.dialogs.openAnswers.enqueue({QStringLiteral("/x/one.gif"), 0});
    window.addFilesButton().click();
    fakes.dialogs.yesNoAnswers.enqueue(true);
    window.samplesButton().click();
    EXPECT_EQ(window.fileList().rows(), QStringList({QStringLiteral("/x/one.gif"),
                                                     program + QStringLiteral("/Samples/a.jpg")}));
    EXPECT_EQ(fakes.shell.opened.size(), 1);
    window.clearListButton().click();
    EXPECT_EQ(window.fileList().count(), 0);
    EXPECT_TRUE(fakes.dialogs.messages().isEmpty());
}

// A path longer than the column loses its middle: rows that differ only at the start, or only in
// the file name at the end, still look different.
TEST_F(MainWindowFileListTest, LongPathsKeepTheirStartAndTheirFileName) {
    // 26 characters repeated 10 times: a 260-character middle that is far wider than the column.
    const QString middle = QStringLiteral("/a rather long folder name").repeated(10);
    const QStringList rows = {
        QStringLiteral("/first row"),
        QStringLiteral("/home/ann") + middle + QStringLiteral("/IMG_0001.jpg"),
        QStringLiteral("/home/ann") + middle + QStringLiteral("/IMG_0002.jpg"),
        QStringLiteral("/home/bob") + middle + QStringLiteral("/IMG_0001.jpg"),
    };
    MainWindow& window = shown();
    for (const QString& r : rows) window.fileList().addFileRow(r);
    FileListView& view = window.fileListView();
    // With no selection or current row, rows paint without highlight, so the pixel comparison
    // depends only on the text.
    view.clearSelection();
    view.setCurrentIndex(QModelIndex());
    // This precondition makes sure the paths really must be shortened.
    ASSERT_GT(view.fontMetrics().horizontalAdvance(rows[1]), view.columnWidth(0));
    const auto painted = [&](int row) {
        return view.viewport()->grab(view.visualRect(view.model()->index(row, 0))).toImage();
    };
    // Rows 1 and 2 differ only in the last digit of the file name. Rows 1 and 3 differ only in
    // "ann" against "bob".
    EXPECT_NE(painted(1), painted(2)) << "the file name is cut off";
    EXPECT_NE(painted(1), painted(3)) << "the start of the path is cut off";
}

// Over a row the tooltip is the row's whole path, shown as plain text; elsewhere in the list it
// is the list's own advice.
TEST_F(MainWindowFileListTest, ARowsTooltipIsItsWholePath) {
    // The second path looks like HTML; its tooltip must show the tags and "&" literally.
    const QStringList rows = {
        QStringLiteral("/home/ann") + QStringLiteral("/a rather long folder name").repeated(10) +
            QStringLiteral("/IMG_0001.jpg"),
        QStringLiteral("/pics/<b>bold</b> & <i>co</i>.png"),
    };
    MainWindow& window = shown();
    for (const QString& r : rows) window.fileList().addFileRow(r);
    FileListView& view = window.fileListView();
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        if (!QToolTip::isVisible()) return QStringLiteral("<none>");
        QTextDocument shown;
        if (Qt::mightBeRichText(QToolTip::text()))
            shown.setHtml(QToolTip::text());
        else
            shown.setPlainText(QToolTip::text());
        return shown.toPlainText();
    };
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(tipAt(view.visualRect(view.model()->index(i, 0)).center()), rows[i]) << i;
    // A point below both rows, asserted to be on no row, where the list's own tooltip applies.
    const QPoint belowRows(20, view.viewport()->height() - 5);
    ASSERT_FALSE(view.indexAt(belowRows).isValid());
    EXPECT_EQ(tipAt(belowRows), QString::fromLatin1(kFileListTooltip));
    // Hidden so that the tooltip does not outlast this test.
    QToolTip::hideText();
}

}  // namespace
}  // namespace penumbrix

namespace penumbrix {
namespace {

// A file manager drops a folder and a file whose names are no UTF-8, as percent-encoded bytes
// in its URI list: every file comes in, its row keeps the bytes and shows U+FFFD for them.
TEST_F(MainWindowFileListTest, ADroppedFolderHoldingNamesInBytesListsThemAll) {
    test::RawTempDir dir;
    ASSERT_FALSE(dir.bytes().isEmpty());
    // A folder name holding a byte that is not valid UTF-8.
    ASSERT_TRUE(test::makeRawFolder(dir.child("pics\xff")));
    QList<QByteArray> expected;
    // Every awkward name is written inside that folder, and expected collects each file's full
    // byte path.
    for (const test::RawName& n : test::awkwardNames()) {
        ASSERT_TRUE(test::writeRaw(dir.child("pics\xff/" + n.bytes), "x"));
        expected << dir.child("pics\xff/" + n.bytes);
    }
    ASSERT_TRUE(test::writeRaw(dir.child("alone\xe9.png"), "x"));
    QMimeData data;
    // A text/uri-list with one CRLF-ended line per URI. The bytes are percent-encoded, with "/"
    // left as it is.
    data.setData(QStringLiteral("text/uri-list"),
                 "file://" + dir.child("pics\xff").toPercentEncoding("/") + "\r\nfile://" +
                     dir.child("alone\xe9.png").toPercentEncoding("/") + "\r\n");

    MainWindow& window = this->window();
    window.show();
    // Found by the object name the first test checks, as the list view.
    auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    ASSERT_NE(view, nullptr);
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);

    QList<QByteArray> rows;
    const QAbstractItemModel& model = *view->model();
    for (int r = 0; r < model.rowCount(); ++r) {
        // The edit role holds the stored path, which nativePath turns back into its bytes. The
        // display role must equal displayPath of that path.
        const QString row = model.index(r, 0).data(Qt::EditRole).toString();
        rows << nativePath(row);
        EXPECT_EQ(model.index(r, 0).data(Qt::DisplayRole).toString(), displayPath(row));
    }
    ASSERT_FALSE(rows.isEmpty());
    // The lone file was dropped after the folder, so it is the last row. The folder's files may
    // come in any order, hence the sort.
    EXPECT_EQ(rows.takeLast(), dir.child("alone\xe9.png"));
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    // Row 0 comes from the folder, whose invalid byte is shown as U+FFFD.
    EXPECT_TRUE(model.index(0, 0).data(Qt::DisplayRole).toString().contains(QChar(0xFFFD)));
}

}  // namespace
}  // namespace penumbrix
