#pragma once
// A main window for the batch window to talk to: the real state and image
// component, and a record of every call.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSize>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BatchHost.h"
#include "Bitmap.h"

namespace tovrin::test {

class FakeBatchHost : public TBatchHost {
public:
    FakeBatchHost() : picture(8, 8, PixelFormat::Bgr24) {
        // A picture in the view, so the parameter dialog has something to show.
        io.AttachBitmap(&picture);
        // Small pictures keep the runs quick; the Options dialog would show on
        // every open, were the batch flags not set.
        state.settings.SizeMode = 1;
        state.settings.TargetWidth = 64;
        state.settings.ShowOptionsOnOpen = true;
    }

    app::AppState& State() override { return state; }
    TImageIO& ImageIO1() override { return io; }
    void OpenInMainWindow(const QString& fileName) override {
        opened.push_back(fileName);
        addingWhenOpened.push_back(state.BatchAdding);
    }
    void ShowOptions() override { ++optionsShown; }
    void SaveSettingsFile() override {
        saved.push_back({state.settings.BatchFormatIndex, state.settings.BatchPath});
        if (onSave) onSave();
        if (saveFails) throw std::runtime_error("Cannot write /nowhere/tovrindxf.INI");
    }
    QSize ViewSize() const override { return {320, 240}; }
    void BatchProgress(int done, int total) override { progress.push_back({done, total}); }
    void BatchFinished(const QString& summary, const QString& lastConverted) override {
        finished.push_back({summary, lastConverted});
        runningWhenFinished = state.BatchRunning;
    }

    // Lets the events through until `done` holds; false when it never does
    // (a generous limit, so a fault fails the test instead of hanging it).
    static bool WaitFor(const std::function<bool()>& done) {
        QDeadlineTimer limit(60000);
        while (!done()) {
            if (limit.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    app::AppState state;
    Bitmap picture;
    TImageIO io;

    std::vector<QString> opened;
    std::vector<bool> addingWhenOpened;
    int optionsShown = 0;
    std::vector<std::pair<int, std::string>> saved;  // format index and folder at each save
    std::function<void()> onSave;
    bool saveFails = false;
    std::vector<std::pair<int, int>> progress;
    std::vector<std::pair<QString, QString>> finished;  // summary, last converted
    bool runningWhenFinished = false;
};

}  // namespace tovrin::test
