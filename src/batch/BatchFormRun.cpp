// The batch window's run: Start, Stop, and the results that come back from the
// runner's thread, in list order, while the window stays responsive.

#include <QFile>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <utility>

#include "BatchForm.h"
#include "BatchPaths.h"
#include "Messages.h"

namespace tovrin {

namespace {

std::string FileSystemName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

void TBatchForm::StartBtnClick() {
    if (runner_->Running()) return;
    // The settings file holds the format and the folder of this run, whatever
    // becomes of it.
    try {
        host_.SaveSettingsFile();
    } catch (const std::exception& e) {
        app::ShowError(this, QString::fromStdString(e.what()));
        return;
    }
    hide();
    RunList();
}

void TBatchForm::RunList() {
    app::AppState& state = host_.State();
    const QString folder = QString::fromStdString(state.settings.BatchPath);
    std::vector<batchengine::BatchJob> jobs;
    runItems_.clear();
    for (const batch::BatchItem& item : list_->Items()) {
        jobs.push_back({FileSystemName(item.Path()),
                        FileSystemName(batch::OutputPath(folder, item.outputName))});
        runItems_.push_back(item.id);
    }
    batchengine::BatchSettings settings;
    settings.settings = state.settings;
    settings.params = host_.ImageIO1().Params;
    const QSize view = host_.ViewSize();
    settings.viewWidth = view.width();
    settings.viewHeight = view.height();

    converted_ = failed_ = 0;
    lastConverted_.clear();
    SetRunning(true);
    host_.BatchProgress(0, int(jobs.size()));
    QString error;
    if (!runner_->Start(std::move(jobs), std::move(settings), &error)) {
        SetRunning(false);
        app::ShowError(this, error);
    }
}

void TBatchForm::SetRunning(bool running) {
    host_.State().BatchRunning = running;
    StartBtn->setEnabled(!running);
    StopBtn->setEnabled(running);
}

void TBatchForm::StopBtnClick() {
    host_.State().BatchRunning = false;
    runner_->Stop();
    // Start comes back once the files already started have been delivered, so
    // two runs never write at once.
    StopBtn->setEnabled(false);
}

void TBatchForm::ResultArrived(const batchengine::BatchResult& result) {
    if (result.index >= runItems_.size()) return;
    const quint64 id = runItems_[result.index];
    if (result.ok) {
        ++converted_;
        list_->SetState(id, batch::ItemState::Converted);
        host_.State().BatchConverted = true;
        lastConverted_ = QFile::decodeName(QByteArray::fromStdString(result.input));
    } else {
        ++failed_;
        list_->SetState(id, batch::ItemState::Failed, QString::fromStdString(result.error));
    }
}

void TBatchForm::RunEnded(const QString& error) {
    const size_t total = runItems_.size();
    const size_t notConverted = total - std::min(total, converted_ + failed_);
    const QString summary =
        batch::RunSummary(converted_, failed_, notConverted, runner_->StopRequested(), error);
    runItems_.clear();
    SetRunning(false);
    // Items converted in this run may have been removed meanwhile.
    host_.State().BatchConverted = list_->AnyConverted();
    host_.BatchFinished(summary, lastConverted_);
    emit RunFinished(summary);
}

}  // namespace tovrin
