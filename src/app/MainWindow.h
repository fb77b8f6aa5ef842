// SPDX-License-Identifier: MIT
#pragma once

#include "core/ErrorReport.h"
#include "shadow/BatchRun.h"

#include <QCursor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace penumbrix {

class Dialogs;
class EventPump;
class FileListModel;
class ProgressBar;
class SettingsStore;
class Shell;

// Pointer modes of the window.
enum class PointerMode { Default = 0, Busy = 11, Custom = 99 };

// The services the window talks to; tests hand in fakes.
struct MainWindowServices {
    Dialogs* dialogs = nullptr;         // null: Qt dialogs owned by the window
    EventPump* pump = nullptr;          // null: the Qt event pump
    SettingsStore* settings = nullptr;  // null: the user's store
    Shell* shell = nullptr;             // null: the desktop's handlers
    QString programFolder;              // empty: the folder of the executable
    // Ends the program when the window is closed during a command.
    std::function<void()> terminate;
};

// Form1: the single main window.
class MainWindow : public QWidget, private BatchInputs, private BatchObserver, private ReportSink {
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowServices services = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    FileListModel& fileList() { return *m_list; }
    Dialogs& dialogs() { return *m_dialogs; }
    SettingsStore& settings() { return *m_settings; }
    Shell& shell() { return *m_shell; }
    EventPump& pump() { return *m_pump; }
    const QString& programFolder() const { return m_programFolder; }
    QString appTitle() const { return m_appTitle; }
    PointerMode pointerMode() const { return m_pointerMode; }
    bool isBusy() const { return m_pointerMode == PointerMode::Busy; }
    void setPointerMode(PointerMode mode);
    // The picture the custom mode shows; without one it shows the default pointer.
    void setCustomPointer(const QCursor& cursor);
    void setAppTitle(const QString& title) { m_appTitle = title; }

    // Twips to device-independent pixels at this screen's logical resolution.
    int twips(int value) const;

    // Commands of the push buttons.
    void startAdding();      // PushButton2
    void addImageFiles();    // PushButton4
    void clearList();        // PushButton3
    void loadSampleFiles();  // PushButton5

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
    bool bmpSelected() const override;
    int rowCount() const override;
    QString rowText(int row) const override;
    // BatchObserver
    void checkFailed(const QString& message) override;
    void setBusy(bool busy) override;
    void setProgressValue(double percent) override;
    void setProgressText(const QString& text) override;
    void done() override;
    // ReportSink
    void showReport(const QString& text) override;

    MainWindowServices m_services;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<EventPump> m_ownPump;
    std::unique_ptr<SettingsStore> m_ownSettings;
    std::unique_ptr<Shell> m_ownShell;
    Dialogs* m_dialogs = nullptr;
    EventPump* m_pump = nullptr;
    SettingsStore* m_settings = nullptr;
    Shell* m_shell = nullptr;
    QString m_programFolder;
    bool m_optionWasSelectedAtPress = false;
    QString m_appTitle;
    PointerMode m_pointerMode = PointerMode::Default;
    std::optional<QCursor> m_customPointer;
    int m_commandDepth = 0;

    FileListModel* m_list = nullptr;
    QTreeView* m_listView = nullptr;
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
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    ProgressBar* m_progress = nullptr;
    QLabel* m_creator = nullptr;
};

}  // namespace penumbrix
