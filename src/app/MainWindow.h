// SPDX-License-Identifier: MIT
#pragma once

#include "app/CommandGate.h"
#include "app/RunAnnouncer.h"
#include "batch/BatchRunner.h"
#include "core/ErrorReport.h"
#include "platform/Services.h"

#include <QCursor>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShortcut;

namespace penumbrix {

class FileListModel;
class FileListView;
class ProgressBar;

// Pointer modes of the window.
enum class PointerMode { Default = 0, Busy = 11, Custom = 99 };

// Form1: the single main window. Its controls carry their designer names as object names
// (Text1, Option1, PushButton2, ...); code reaches them through the accessors below.
class MainWindow : public QWidget, private BatchInputs, private BatchObserver, private ReportSink {
    Q_OBJECT
  public:
    // `services` is complete and outlives the window (platform/Services.h).
    explicit MainWindow(const Services& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    const Services& services() const { return m_services; }
    FileListModel& fileList() { return *m_list; }
    const QString& programFolder() const { return m_services.programFolder; }
    QString appTitle() const { return m_appTitle; }
    PointerMode pointerMode() const { return m_pointerMode; }
    bool isBusy() const { return m_pointerMode == PointerMode::Busy; }
    void setPointerMode(PointerMode mode);
    // The picture the custom mode shows; without one it shows the default pointer.
    void setCustomPointer(const QCursor& cursor);
    void setAppTitle(const QString& title) { m_appTitle = title; }

    // Twips to device-independent pixels at this screen's logical resolution.
    int twips(int value) const;

    // The controls, by what they are for (designer name in the comment).
    FileListView& fileListView() const { return *m_listView; }       // ListView1
    QPushButton& addFilesButton() const { return *m_pushButton4; }   // PushButton4
    QPushButton& addFolderButton() const { return *m_pushButton1; }  // PushButton1
    QPushButton& clearListButton() const { return *m_pushButton3; }  // PushButton3
    QPushButton& samplesButton() const { return *m_pushButton5; }    // PushButton5
    QGroupBox& widthFrame() const { return *m_frame2; }              // Frame2
    QLineEdit& widthEdit() const { return *m_text1; }                // Text1
    QGroupBox& saveOptionsFrame() const { return *m_frame1; }        // Frame1
    QRadioButton& jpgOption() const { return *m_option2; }           // Option2
    QRadioButton& bmpOption() const { return *m_option1; }           // Option1
    QRadioButton& pngOption() const { return *m_option3; }           // Option3
    QRadioButton& webpOption() const { return *m_option4; }          // Option4
    // Selects the option of `format`.
    void selectOutputFormat(const OutputFormat& format);
    QGroupBox& outputFolderFrame() const { return *m_frame3; }          // Frame3
    QLineEdit& outputFolderEdit() const { return *m_text2; }            // Text2
    QPushButton& browseOutputButton() const { return *m_pushButton7; }  // PushButton7
    QPushButton& startButton() const { return *m_pushButton2; }         // PushButton2
    ProgressBar& progressBar() const { return *m_progress; }            // ProgressBar1

    // Commands of the push buttons. The long ones (all but "Clear List") run one at a time: a
    // press while one of them is in progress, or while a dropped folder is scanned, does nothing.
    void startAdding();      // PushButton2
    void addImageFiles();    // PushButton4
    void clearList();        // PushButton3
    void loadSampleFiles();  // PushButton5
    bool isCommandRunning() const { return m_gate.isHeld(); }
    // Files "Start Adding" processes side by side; all cores unless set.
    void setBatchJobs(int jobs) { m_batchJobs = jobs; }
    // Escape during "Start Adding": no further file is begun; those begun finish and the run
    // closes as usual. Does nothing when no run is in progress.
    void stopAdding();

    // Adds dropped (or command-line) paths to the list as a drop does.
    void addDroppedPaths(const QStringList& paths);

    // "Add All Image Files In Folder" (PushButton1) and the output folder "..." (PushButton7).
    void addAllImageFilesInFolder();
    void browseOutputFolder();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildLayout();
    void connectChangeHandling();
    void saveOptions();
    // Adds every accepted file of a dropped folder's tree, in scan order.
    void addFolderTree(const QString& folder);

    // BatchInputs
    QString widthText() const override;
    QString outputFolderText() const override;
    const OutputFormat& outputFormat() const override;
    int rowCount() const override;
    QString rowText(int row) const override;
    // BatchObserver
    void checkFailed(const QString& message) override;
    void setBusy(bool busy) override;
    void setProgressValue(double percent) override;
    void setProgressText(const QString& text) override;
    void done() override;
    void report(const BatchReport& report) override;
    void fileCompleted(const FileCompletion& file) override;
    // ReportSink
    void showReport(const QString& text) override;

    Services m_services;
    RunAnnouncer m_announcer{*m_services.desktopSignals};  // the task bar and notifications
    bool m_optionWasSelectedAtPress = false;
    QString m_appTitle;
    PointerMode m_pointerMode = PointerMode::Default;
    std::optional<QCursor> m_customPointer;
    CommandGate m_gate;
    int m_batchJobs = defaultJobs();
    BatchRunner* m_runner = nullptr;  // the run in progress
    QShortcut* m_stopShortcut = nullptr;
    int m_commandDepth =
        0;  // drops being added: a dropped folder is scanned with events let through

    FileListModel* m_list = nullptr;
    FileListView* m_listView = nullptr;
    QPushButton* m_pushButton1 = nullptr;
    QPushButton* m_pushButton2 = nullptr;
    QPushButton* m_pushButton3 = nullptr;
    QPushButton* m_pushButton4 = nullptr;
    QPushButton* m_pushButton5 = nullptr;
    QPushButton* m_pushButton7 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QRadioButton* m_option1 = nullptr;
    QRadioButton* m_option2 = nullptr;
    QRadioButton* m_option3 = nullptr;
    QRadioButton* m_option4 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    ProgressBar* m_progress = nullptr;
    QLabel* m_creator = nullptr;
};

}  // namespace penumbrix
