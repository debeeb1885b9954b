// Runs of the batch window over real drawings written here: outputs, marks,
// the summary, failures, a missing folder, Stop, and the window going away in
// the middle of a run.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BatchForm.h"
#include "FakeBatchHost.h"
#include "TempDir.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;
using batch::ItemState;
using test::FakeBatchHost;
using test::TempDir;
using Names = std::set<std::string>;

// Two lines and a circle, shifted and sized by `n` so no two files are alike.
std::string Drawing(int n) {
    const std::string a = std::to_string(n), b = std::to_string(10 * n);
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    dxf += "0\nLINE\n8\n0\n10\n" + a + "\n20\n0\n11\n" + b + "\n21\n0\n";
    dxf += "0\nLINE\n8\n0\n10\n" + b + "\n20\n0\n11\n" + b + "\n21\n40\n";
    dxf += "0\nCIRCLE\n8\n0\n62\n1\n10\n20\n20\n20\n40\n" + a + "\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

// A LINE whose start is not a number: the reader stops with the line.
const char* const kBroken =
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\nten\n20\n0\n0\nENDSEC\n0\nEOF\n";

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Names FilesIn(const fs::path& dir) {
    Names names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class BatchRunTest : public ::testing::Test {
protected:
    BatchRunTest() {
        host.state.settings.BatchPath = out.str();
        host.state.settings.BatchFormatIndex = 4;  // PNG
    }

    TBatchForm& Form() {
        if (!form_) form_ = std::make_unique<TBatchForm>(host);
        return *form_;
    }
    void DropForm() { form_.reset(); }

    // Writes `count` drawings d0.dxf, d1.dxf, ... and lists them.
    void ListDrawings(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const std::string path = in / ("d" + std::to_string(i) + ".dxf");
            Write(path, Drawing(i + 1));
            paths << QString::fromStdString(path);
        }
        Form().AddFiles(paths);
    }
    bool Finished() {
        return FakeBatchHost::WaitFor([&] { return !host.finished.empty(); }) &&
               !Form().Runner().Running();
    }
    const batch::BatchItem& Item(int row) { return Form().List().Items()[size_t(row)]; }
    QPushButton* Button(const char* name) {
        return Form().findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The outputs of the converted items, which must be all the folder holds.
    Names ConvertedOutputs() {
        Names names;
        for (const batch::BatchItem& item : Form().List().Items())
            if (item.state == ItemState::Converted) names.insert(item.outputName.toStdString());
        return names;
    }

    TempDir in{"tovrin_batch_in"};
    TempDir out{"tovrin_batch_out"};
    FakeBatchHost host;

private:
    std::unique_ptr<TBatchForm> form_;
};

TEST_F(BatchRunTest, ConvertsTheListAndMarksEachItem) {
    Write(in / "a.dxf", Drawing(1));
    Write(in / "sub/a.dxf", Drawing(2));
    Write(in / "b.dxf", Drawing(3));
    Write(in / "broken.dxf", kBroken);
    Write(in / "c.dxf", Drawing(4));
    Form().AddFiles({QString::fromStdString(in / "a.dxf"), QString::fromStdString(in / "sub/a.dxf"),
                     QString::fromStdString(in / "b.dxf"),
                     QString::fromStdString(in / "broken.dxf"),
                     QString::fromStdString(in / "c.dxf")});
    Form().show();
    Form().StartBtnClick();
    ASSERT_TRUE(Finished());

    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].first, QStringLiteral("4 converted, 1 failed"));
    // The last converted file in list order, for the main window to show.
    EXPECT_EQ(host.finished[0].second.toStdString(), in / "c.dxf");
    EXPECT_FALSE(host.runningWhenFinished);

    EXPECT_EQ(FilesIn(out.path()), (Names{"a.png", "a_1.png", "b.png", "c.png"}));
    const QImage picture(QString::fromStdString(out / "a_1.png"));
    EXPECT_EQ(picture.width(), 64) << "rendered with the host's settings";

    const ItemState states[] = {ItemState::Converted, ItemState::Converted, ItemState::Converted,
                                ItemState::Failed, ItemState::Converted};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Item(row).state, states[row]) << row;
    // The failure is on the row, naming the file and the line.
    const QString tip = Form().List().index(3, 2).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QStringLiteral("broken.dxf"))) << tip.toStdString();
    EXPECT_EQ(tip, Item(3).message);

    EXPECT_TRUE(host.state.BatchConverted);
    EXPECT_FALSE(host.state.BatchRunning);
    EXPECT_TRUE(Button("StartBtn")->isEnabled());
    EXPECT_FALSE(Button("StopBtn")->isEnabled());
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(host.progress.front(), std::make_pair(0, 5));
    EXPECT_EQ(host.progress.back(), std::make_pair(5, 5));
}

TEST_F(BatchRunTest, EveryFormatWritesItsFiles) {
    ListDrawings(1);
    for (int i = 0; i < 12; ++i) {
        host.finished.clear();
        Form().ComboBox1Change(i);
        Form().StartBtnClick();
        ASSERT_TRUE(Finished()) << i;
        EXPECT_EQ(host.finished[0].first, QStringLiteral("1 converted, 0 failed")) << i;
    }
    EXPECT_EQ(FilesIn(out.path()),
              (Names{"d0.jpg", "d0.tif", "d0.gif", "d0.pcx", "d0.png", "d0.bmp", "d0.tga", "d0.pxm",
                     "d0.ppm", "d0.pgm", "d0.pbm"}));
}

TEST_F(BatchRunTest, AMissingFolderFailsEachFileAndIsNotMade) {
    const fs::path missing = out.path() / "not" / "there";
    host.state.settings.BatchPath = missing.string();
    ListDrawings(2);
    Form().StartBtnClick();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(host.finished[0].first, QStringLiteral("0 converted, 2 failed"));
    EXPECT_TRUE(host.finished[0].second.isEmpty());
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Item(row).state, ItemState::Failed);
        EXPECT_TRUE(Item(row).message.contains(QString::fromStdString(missing.string())))
            << Item(row).message.toStdString();
    }
    EXPECT_FALSE(fs::exists(out.path() / "not"));
    EXPECT_FALSE(host.state.BatchConverted);
}

TEST_F(BatchRunTest, StopBetweenFilesLeavesOnlyWholeOutputsOfTheMarkedItems) {
    constexpr int kFiles = 24;
    ListDrawings(kFiles);
    // Pictures large enough that the one worker is still busy with the next
    // file or two when the first result has come through and stopped the run.
    host.state.settings.TargetWidth = 1000;
    batch::TBatchRunner* runner = &Form().Runner();
    runner->SetWorkers(1);
    std::vector<size_t> delivered;  // on the run's thread, read after it has ended
    runner->SetResultObserver([runner, &delivered](const batchengine::BatchResult& r) {
        delivered.push_back(r.index);
        runner->Stop();
    });
    Form().StartBtnClick();
    ASSERT_TRUE(Finished());

    // The started files are the first ones, each delivered and marked.
    ASSERT_GE(delivered.size(), 1u);
    ASSERT_LT(delivered.size(), size_t(kFiles)) << "the stop was not seen";
    for (size_t i = 0; i < size_t(kFiles); ++i) {
        const bool wasDelivered = i < delivered.size();
        if (wasDelivered) {
            EXPECT_EQ(delivered[i], i);
        }
        EXPECT_EQ(Item(int(i)).state, wasDelivered ? ItemState::Converted : ItemState::None) << i;
    }
    const Names converted = ConvertedOutputs();
    EXPECT_EQ(FilesIn(out.path()), converted) << "no partial or temporary files";
    for (const std::string& name : converted)
        EXPECT_EQ(QImage(QString::fromStdString(out / name)).width(), 1000) << name;
    const QString expected = QStringLiteral("%1 converted, 0 failed, %2 not converted (stopped)")
                                 .arg(delivered.size())
                                 .arg(size_t(kFiles) - delivered.size());
    EXPECT_EQ(host.finished[0].first, expected);
    EXPECT_FALSE(host.state.BatchRunning);
    EXPECT_TRUE(Button("StartBtn")->isEnabled());
}

TEST_F(BatchRunTest, StopButtonEndsTheRunAndStartWaitsForIt) {
    ListDrawings(6);
    Form().Runner().SetWorkers(1);
    Form().show();
    Form().StartBtnClick();
    Form().show();
    Form().StopBtnClick();
    EXPECT_FALSE(host.state.BatchRunning);
    EXPECT_FALSE(Button("StopBtn")->isEnabled());
    // The files already started are still coming: no second run meanwhile.
    EXPECT_FALSE(Button("StartBtn")->isEnabled());
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(Button("StartBtn")->isEnabled());
    EXPECT_EQ(FilesIn(out.path()), ConvertedOutputs());

    // The next run converts the whole list again.
    host.finished.clear();
    Form().StartBtnClick();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(host.finished[0].first, QStringLiteral("6 converted, 0 failed"));
    EXPECT_EQ(FilesIn(out.path()).size(), 6u);
}

TEST_F(BatchRunTest, ItemsRemovedDuringARunTakeNoMark) {
    ListDrawings(3);
    Form().StartBtnClick();
    // The results are still on their way: the list changes under them.
    Form().ClearBtnClick();
    Form().AddFiles({QString::fromStdString(in / "d0.dxf")});
    ASSERT_TRUE(Finished());
    EXPECT_EQ(host.finished[0].first, QStringLiteral("3 converted, 0 failed"));
    EXPECT_EQ(Item(0).state, ItemState::None) << "d0.dxf came back as a new item";
    EXPECT_FALSE(host.state.BatchConverted);
}

TEST_F(BatchRunTest, ClosingTheProgramDuringARunStopsIt) {
    ListDrawings(8);
    Form().Runner().SetWorkers(1);
    Form().StartBtnClick();
    DropForm();
    // Whatever was started is written whole; nothing half-made stays.
    const Names written = FilesIn(out.path());
    for (const std::string& name : written)
        EXPECT_FALSE(QImage(QString::fromStdString(out / name)).isNull()) << name;
    EXPECT_TRUE(host.finished.empty());
}

}  // namespace
}  // namespace tovrin
