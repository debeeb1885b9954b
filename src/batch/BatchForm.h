#pragma once
// TBatchForm ("Batch Process"): the modeless window that lists files, picks one
// output format and folder, and converts the list on every core.
//
// The controls carry their names as object names (ListView1, AddBtn, RemoveBtn,
// ClearBtn, BrowseBtn, Label2, ComboBox1, AdvancedBtn, ViewBtn, StartBtn,
// StopBtn, ExitBtn). The list and its rules are batch::TBatchListModel's; the
// run goes through batch::TBatchRunner, whose results come back to this thread
// in list order. Closing hides the window; the list stays for the next showing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "BatchHost.h"
#include "BatchListModel.h"
#include "BatchRunner.h"
#include "FileDialogFilters.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tovrin {

class TOpenImageDialog;

class TBatchForm : public QDialog {
    Q_OBJECT
public:
    // The parameters file "Advanced ..." reads and writes, in the current folder.
    static constexpr const char* kParametersFile = "tovrindxf.par";

    // `host` must outlive the window.
    explicit TBatchForm(TBatchHost& host, QWidget* parent = nullptr);
    // Stops a run that is still going and waits for the files it has started.
    ~TBatchForm() override;

    // The event handlers, one per control.
    void AddBtnClick();
    void RemoveBtnClick();
    void ClearBtnClick();
    void BrowseBtnClick();
    void ComboBox1Change(int index);
    void AdvancedBtnClick();
    void ViewBtnClick();
    void StartBtnClick();
    void StopBtnClick();
    void ExitBtnClick();

    // What Add does with the files the dialog returned: the first of them opened
    // in the main window when the list was empty, then each one listed, then the
    // output names. Sets BatchAdding meanwhile.
    void AddFiles(const QStringList& paths);

    batch::TBatchListModel& List() { return *list_; }
    batch::TBatchRunner& Runner() { return *runner_; }
    // The open dialog Add shows; created on first use and kept, so it opens
    // where it was left.
    TOpenImageDialog* OpenDialog1();
    // The file types Add offers, first entry selected.
    static QList<TFilterEntry> AddFilterEntries();

signals:
    // A run has ended, after the host was told (`summary` as the status bar shows it).
    void RunFinished(const QString& summary);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // Output names for the chosen format, and "Advanced ..." for it.
    void UpdateOutputNames();
    void SetRunning(bool running);
    void ShowFolder();
    void RunList();
    void ResultArrived(const batchengine::BatchResult& result);
    void RunEnded(const QString& error);

    TBatchHost& host_;
    batch::TBatchListModel* list_ = nullptr;
    batch::TBatchRunner* runner_ = nullptr;
    TOpenImageDialog* openDialog_ = nullptr;
    bool centred_ = false;

    // The run going on: the item of each job, and what has come back.
    std::vector<quint64> runItems_;
    size_t converted_ = 0;
    size_t failed_ = 0;
    QString lastConverted_;

    QTableView* ListView1 = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* BrowseBtn = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* AdvancedBtn = nullptr;
    QPushButton* ViewBtn = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* ExitBtn = nullptr;
};

}  // namespace tovrin
