// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"

#include "app/AppTitle.h"
#include "app/FileListView.h"
#include "app/PointerRule.h"
#include "app/ProgressBar.h"
#include "app/WindowLook.h"
#include "core/SettingsSchema.h"
#include "core/SettingsStore.h"
#include "filelist/FileListCommands.h"
#include "filelist/FileListModel.h"
#include "filelist/SampleFiles.h"
#include "folders/FolderCommands.h"
#include "folders/FolderTreeRows.h"
#include "platform/Dialogs.h"
#include "platform/EventPump.h"
#include "util/PathHelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <cmath>

namespace penumbrix {

namespace {
// The client area in twips, converted by twips() at 1440 twips per inch: at 96 dpi 8040 by 7410
// twips gives 536 by 494 pixels.
constexpr int kClientWidthTwips = 8040;
constexpr int kClientHeightTwips = 7410;
}  // namespace

// buildLayout must come before connectChangeHandling and PointerRule, because both reach the
// controls it creates; the JPG selection and Text1's design text set during layout are therefore
// not written to the settings.
MainWindow::MainWindow(const Services& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
    // Only a debug build checks this; the methods below dereference every service without testing
    // it, so a null one fails at its first use.
    Q_ASSERT(m_services.dialogs && m_services.pump && m_services.settings && m_services.shell &&
             m_services.random && m_services.desktop && m_services.files && m_services.terminate);
    setObjectName(QStringLiteral("Form1"));
    m_appTitle = appTitleFor(QString::fromLatin1(kProductName));
    buildLayout();
    connectChangeHandling();
    // The rule is parented to the window, which owns and deletes it; it reads the pushbuttons,
    // frames, options and edits through the accessors, so they must already exist.
    new PointerRule(*this);
    // Only while a run is in progress, so that Escape keeps its meaning for the controls.
    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Enabled only by startAdding for the span of runner.run().
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &MainWindow::stopAdding);
    // The design-time caption; start-up replaces it.
    setWindowTitle(QStringLiteral("Form1"));
}

MainWindow::~MainWindow() = default;

// Rounds to the nearest pixel, halves away from zero; a screen that reports no positive resolution
// is treated as 96 dpi. Example: 120 twips is 8 pixels at 96 dpi and 12 at 144 dpi.
int MainWindow::twips(int value) const {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    return static_cast<int>(std::lround(value * dpi / 1440.0));
}

void MainWindow::buildLayout() {
    // Gives a control its designer name and a geometry in twips, relative to its parent.
    const auto place = [this](QWidget* w, const char* name, int l, int t, int wd, int h) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(twips(l), twips(t), twips(wd), twips(h));
    };
    QFont windowFont(QStringLiteral("Arial"), 9);
    windowFont.setBold(true);
    setFont(windowFont);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(11.25);
    buttonFont.setBold(true);

    setAutoFillBackground(true);

    m_list = new FileListModel(this);
    FileListViewHooks listHooks;
    // isBusy() is true exactly while the pointer mode is Busy, so the list sees what setBusy and
    // the folder commands set.
    listHooks.isBusy = [this] { return isBusy(); };
    listHooks.addFolderTree = [this](const QString& folder) { addFolderTree(folder); };
    // Hovering the list puts back the default pointer, unless the hourglass is showing.
    listHooks.pointerOver = [this] {
        if (!isBusy()) setPointerMode(PointerMode::Default);
    };
    m_listView = new FileListView(*m_list, programFolder(), std::move(listHooks), this);
    place(m_listView, "ListView1", 120, 120, 7800, 2535);
    // The column is 7000 of the view's 7800 twips; the view's elided paths and tooltips work
    // within this width.
    m_listView->setColumnWidth(0, twips(7000));

    // Captions are translated when the button is made; QT_TRANSLATE_NOOP only marks the strings
    // for extraction, so the translation happens here.
    const auto button = [&](const char* name, const char* caption, int l, int t, int w, int h,
                            QWidget* parent) {
        auto* b = new QPushButton(QCoreApplication::translate("MainWindow", caption), parent);
        b->setFont(buttonFont);
        // Enter and Return press the focused button, as Space does.
        b->setAutoDefault(true);
        place(b, name, l, t, w, h);
        return b;
    };
    m_pushButton4 = button("PushButton4", QT_TRANSLATE_NOOP("MainWindow", "Add Image File(s)"), 120,
                           2750, 3840, 405, this);
    m_pushButton1 =
        button("PushButton1", QT_TRANSLATE_NOOP("MainWindow", "Add All Image Files In Folder"),
               4080, 2750, 3840, 405, this);
    m_pushButton3 = button("PushButton3", QT_TRANSLATE_NOOP("MainWindow", "Clear List"), 120, 3260,
                           3840, 405, this);
    m_pushButton5 =
        button("PushButton5", QT_TRANSLATE_NOOP("MainWindow", "Load Sample/Example Files"), 4080,
               3260, 3840, 405, this);

    const auto frame = [&](const char* name, const QString& caption, int l, int t, int w, int h) {
        auto* f = new QGroupBox(caption, this);
        f->setAutoFillBackground(true);
        place(f, name, l, t, w, h);
        return f;
    };
    // The caption shows the setting's own range, so it follows any change to its bounds.
    const QString widthCaption =
        QCoreApplication::translate("MainWindow", "Shadow Thickness (%1 - %2)")
            .arg(setting::ShadowWidth.lowest)
            .arg(setting::ShadowWidth.highest);
    m_frame2 = frame("Frame2", widthCaption, 120, 3735, 7800, 825);
    m_text1 = new QLineEdit(QString::fromLatin1(shadowwidth::kDesignText), m_frame2);
    place(m_text1, "Text1", 240, 300, 7245, 345);

    m_frame1 = frame("Frame1", QCoreApplication::translate("MainWindow", "Save Options"), 120, 4620,
                     7800, 735);
    m_option2 =
        new QRadioButton(QCoreApplication::translate("MainWindow", "Save As JPG"), m_frame1);
    place(m_option2, "Option2", 240, 320, 1725, 240);
    m_option1 =
        new QRadioButton(QCoreApplication::translate("MainWindow", "Save As BMP"), m_frame1);
    place(m_option1, "Option1", 2040, 320, 1725, 240);
    m_option3 =
        new QRadioButton(QCoreApplication::translate("MainWindow", "Save As PNG"), m_frame1);
    place(m_option3, "Option3", 3840, 320, 1725, 240);
    m_option4 =
        new QRadioButton(QCoreApplication::translate("MainWindow", "Save As WEBP"), m_frame1);
    place(m_option4, "Option4", 5640, 320, 1725, 240);
    for (QRadioButton* o : {m_option1, m_option2, m_option3, m_option4}) {
        // Buttons fill with the button colour by default; these take the window's.
        o->setBackgroundRole(QPalette::Window);
        o->setAutoFillBackground(true);
    }
    // The default format; nothing is stored, since the change handlers are not yet connected.
    m_option2->setChecked(true);

    m_frame3 =
        frame("Frame3", QCoreApplication::translate("MainWindow", "Save Results To This Folder"),
              120, 5430, 7800, 810);
    m_text2 = new QLineEdit(m_frame3);
    place(m_text2, "Text2", 240, 300, 6660, 345);
    // The "..." caption also goes through translate, under the same context as the others.
    m_pushButton7 = button("PushButton7", "...", 6960, 300, 600, 345, m_frame3);

    m_pushButton2 = button("PushButton2", QT_TRANSLATE_NOOP("MainWindow", "Start Adding"), 120,
                           6360, 7800, 405, this);
    m_progress = new ProgressBar(this);
    m_progress->setText(QCoreApplication::translate("BatchRunner", batchtext::kIdleProgress));
    place(m_progress, "ProgressBar1", 120, 6885, 7800, 405);

    // The work surface of the original design; never shown.
    m_creator = new QLabel(this);
    place(m_creator, "Creator", 3240, 0, 495, 480);
    m_creator->hide();

    // The surfaces are white by design, so the text on them must be dark by design too.
    applyPlainLook(*this);

    // Tab order runs list, the four options, Text1, the upper and lower pushbuttons with Start
    // between them, then the output folder edit and its "..." button.
    setTabOrder(m_listView, m_option1);
    setTabOrder(m_option1, m_option2);
    setTabOrder(m_option2, m_option3);
    setTabOrder(m_option3, m_option4);
    setTabOrder(m_option4, m_text1);
    setTabOrder(m_text1, m_pushButton4);
    setTabOrder(m_pushButton4, m_pushButton1);
    setTabOrder(m_pushButton1, m_pushButton2);
    setTabOrder(m_pushButton2, m_pushButton3);
    setTabOrder(m_pushButton3, m_pushButton5);
    setTabOrder(m_pushButton5, m_text2);
    setTabOrder(m_text2, m_pushButton7);

    connect(m_pushButton2, &QPushButton::clicked, this, [this] { startAdding(); });
    connect(m_pushButton4, &QPushButton::clicked, this, [this] { addImageFiles(); });
    connect(m_pushButton3, &QPushButton::clicked, this, [this] { clearList(); });
    connect(m_pushButton5, &QPushButton::clicked, this, [this] { loadSampleFiles(); });
    connect(m_pushButton1, &QPushButton::clicked, this, [this] { addAllImageFilesInFolder(); });
    connect(m_pushButton7, &QPushButton::clicked, this, [this] { browseOutputFolder(); });

    // The window cannot be resized; the flags leave out the maximize button.
    setFixedSize(twips(kClientWidthTwips), twips(kClientHeightTwips));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

void MainWindow::connectChangeHandling() {
    // textChanged fires for setText too, so a folder filled in by the picker is stored as well as
    // typed text.
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        writeSetting(*m_services.settings, setting::ShadowWidth, text);
    });
    connect(m_text2, &QLineEdit::textChanged, this, [this](const QString& text) {
        writeSetting(*m_services.settings, setting::OutputFolder, text);
    });
    // Both options are stored when either becomes selected, and when a selected one is
    // clicked again; a click that selects a button stores them once, not twice.
    for (QRadioButton* option : {m_option1, m_option2, m_option3, m_option4}) {
        connect(option, &QRadioButton::pressed, this,
                [this, option] { m_optionWasSelectedAtPress = option->isChecked(); });
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            if (selected) saveOptions();
        });
        connect(option, &QRadioButton::clicked, this, [this] {
            if (m_optionWasSelectedAtPress) saveOptions();
            m_optionWasSelectedAtPress = false;
        });
    }
}

// Option1 and Option2 are stored as booleans next to the chosen format's extension, read back
// through outputFormat().
void MainWindow::saveOptions() {
    writeSetting(*m_services.settings, setting::Option1, settingText(m_option1->isChecked()));
    writeSetting(*m_services.settings, setting::Option2, settingText(m_option2->isChecked()));
    writeSetting(*m_services.settings, setting::SaveFormat,
                 QString::fromLatin1(outputFormat().extension));
}

// Matches by address, so only the four format constants select anything; any other object leaves
// the options as they are. A selection made here saves through the toggled handler.
void MainWindow::selectOutputFormat(const OutputFormat& format) {
    if (&format == &kBmpOutput) m_option1->setChecked(true);
    if (&format == &kJpegOutput) m_option2->setChecked(true);
    if (&format == &kPngOutput) m_option3->setChecked(true);
    if (&format == &kWebpOutput) m_option4->setChecked(true);
}

// Custom mode without a stored picture falls back to the default pointer; the window's cursor
// shows over every child that sets none of its own.
void MainWindow::setPointerMode(PointerMode mode) {
    m_pointerMode = mode;
    if (mode == PointerMode::Busy)
        setCursor(Qt::WaitCursor);
    else if (mode == PointerMode::Custom && m_customPointer)
        setCursor(*m_customPointer);
    else
        unsetCursor();
}

// The picture shows at once only when Custom is already the mode; otherwise it waits for the next
// switch to Custom.
void MainWindow::setCustomPointer(const QCursor& cursor) {
    m_customPointer = cursor;
    if (m_pointerMode == PointerMode::Custom) setCursor(cursor);
}

// pass is kept to the end of the function, so the gate stays held for the whole run.
void MainWindow::startAdding() {
    const auto pass = m_gate.tryEnter();
    if (!pass) return;
    BatchRunner runner(*this, *this, *m_services.pump, BatchRunOptions{m_batchJobs, {}});
    // m_runner points at a local runner only while run() executes and is cleared before the runner
    // goes out of scope, so stopAdding reaches a live one or none.
    m_runner = &runner;
    m_stopShortcut->setEnabled(true);
    runner.run();
    m_stopShortcut->setEnabled(false);
    m_runner = nullptr;
}

void MainWindow::stopAdding() {
    if (m_runner) m_runner->requestStop();
}

// A second press of any long command during the dialog's own event loop finds the gate held and
// returns.
void MainWindow::addImageFiles() {
    const auto pass = m_gate.tryEnter();  // the dialog waits in an event loop of its own
    if (!pass) return;
    addImageFilesCommand(*m_list, *m_services.dialogs, *this);
}

void MainWindow::addDroppedPaths(const QStringList& paths) {
    ++m_commandDepth;  // a dropped folder is scanned with events let through
    // Qualified so that it calls the list command of this name instead of this member; folders in
    // the drop come back through addFolderTree.
    penumbrix::addDroppedPaths(*m_list, paths,
                               [this](const QString& folder) { addFolderTree(folder); });
    --m_commandDepth;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close is never refused.
    event->accept();
    // A command that lets events through would otherwise resume after the window is gone.
    if (m_commandDepth > 0 || m_gate.isHeld() || isBusy()) {
        // Outputs still being written are removed, never left half-made.
        if (m_runner) BatchRunner::abandon();
        m_services.terminate();
    }
}

QString MainWindow::widthText() const { return m_text1->text(); }
QString MainWindow::outputFolderText() const { return m_text2->text(); }
// PNG and WEBP are checked first; with neither selected, the choice between the other two rests on
// Option1 alone.
const OutputFormat& MainWindow::outputFormat() const {
    if (m_option3->isChecked()) return kPngOutput;
    if (m_option4->isChecked()) return kWebpOutput;
    return outputFormatFor(m_option1->isChecked());
}
// The run reads rows from the model at the time it asks.
int MainWindow::rowCount() const { return m_list->count(); }
QString MainWindow::rowText(int row) const { return m_list->rowText(row); }

void MainWindow::checkFailed(const QString& message) {
    m_services.dialogs->showMessage(message, QString(), MessageIcon::None);
}

// The Busy mode is what isBusy() and the list's hooks read, so this call is what marks the run as
// busy.
void MainWindow::setBusy(bool busy) {
    setPointerMode(busy ? PointerMode::Busy : PointerMode::Default);
    m_announcer.setBusy(busy);
}

void MainWindow::setProgressValue(double percent) {
    // The bar takes the nearest whole percent, ties to even in the default rounding mode: 48.5
    // shows 48 and 49.5 shows 50; the announcer gets the exact value.
    m_progress->setValue(static_cast<int>(std::nearbyint(percent)));
    m_announcer.progress(percent);
}

void MainWindow::setProgressText(const QString& text) { m_progress->setText(text); }

void MainWindow::done() {
    // Before the box, which makes itself the active window.
    m_announcer.ended(isActiveWindow());
    m_services.dialogs->showMessage(QCoreApplication::translate("BatchRunner", batchtext::kDone),
                                    QString(), MessageIcon::None);
}

void MainWindow::report(const BatchReport& report) {
    // The announcer learns the row before the warning box opens.
    m_announcer.report(report.row);
    showReport(reportText(report));
}

void MainWindow::fileCompleted(const FileCompletion& file) {
    m_announcer.fileCompleted(file.written);
}

void MainWindow::showReport(const QString& text) {
    m_services.dialogs->showMessage(text, QCoreApplication::translate("ErrorReport", kReportTitle),
                                    MessageIcon::Warning);
}

// Not gated: it runs at any time and is handed the busy state instead.
void MainWindow::clearList() { clearListCommand(*m_list, isBusy(), *this); }

void MainWindow::loadSampleFiles() {
    const auto pass = m_gate.tryEnter();  // the record is unscrambled with events let through
    if (!pass) return;
    loadSampleFilesCommand(*m_list, programFolder(), *m_services.settings, *m_services.dialogs,
                           *m_services.shell, *m_services.pump, *this);
}

void MainWindow::addFolderTree(const QString& folder) {
    // A drop is never refused (the list takes rows at any time), but while its folder is
    // scanned the buttons' commands wait, as they do for one another.
    const auto pass = m_gate.tryEnter();
    ++m_commandDepth;  // the scan lets events through, a close among them
    FolderScanContext ctx{*m_services.pump, *this, *m_services.files};
    // The pattern matches every name.
    addFolderTreeRows(folder, QStringLiteral("*.*"), *m_list, ctx);
    --m_commandDepth;
}

void MainWindow::addAllImageFilesInFolder() {
    const auto pass = m_gate.tryEnter();
    if (!pass) return;
    // The command switches the hourglass through this callback, which isBusy() and the hover rule
    // then see.
    FolderCommandContext ctx{
        *m_services.dialogs,
        *m_services.settings,
        *m_services.pump,
        *this,
        *m_services.files,
        [this](bool busy) { setPointerMode(busy ? PointerMode::Busy : PointerMode::Default); }};
    addAllFilesInFolder(*m_list, ctx);
}

void MainWindow::browseOutputFolder() {
    // Its picker would otherwise open in the middle of a run or a scan and hold it up unseen.
    const auto pass = m_gate.tryEnter();
    if (!pass) return;
    // No busy callback: the picker leaves the pointer alone.
    FolderCommandContext ctx{
        *m_services.dialogs, *m_services.settings, *m_services.pump, *this, *m_services.files, {}};
    // Setting Text2 fires its textChanged handler, which stores the chosen folder.
    chooseOutputFolder(ctx, [this](const QString& text) { m_text2->setText(text); });
}

}  // namespace penumbrix
