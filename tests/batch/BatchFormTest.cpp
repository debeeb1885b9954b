// The batch window headless: its make-up, the list commands, the format, the
// folder, the parameters file, Close, and Start's settings and hiding. Modal
// windows are answered by the modal driver.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BatchForm.h"
#include "FakeBatchHost.h"
#include "ModalDriver.h"
#include "OpenImageDialog.h"
#include "TempDir.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;
using test::FakeBatchHost;
using test::ModalDriver;
using test::TempDir;
using Strings = std::vector<std::string>;

const char* const kExtensions[] = {".jpg", ".tif", ".gif", ".pcx", ".png", ".bmp",
                                   ".bmp", ".tga", ".pxm", ".ppm", ".pgm", ".pbm"};

void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "0\nEOF\n";
}

// Runs the test in a folder of its own and goes back afterwards.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& dir) : old_(fs::current_path()) {
        fs::current_path(dir);
    }
    ~CurrentFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

class BatchFormTest : public ::testing::Test {
protected:
    TBatchForm& Form() {
        if (!form_) form_ = std::make_unique<TBatchForm>(host);
        return *form_;
    }
    template <class T> T* Find(const char* name) {
        T* w = Form().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QTableView* List() { return Find<QTableView>("ListView1"); }
    QComboBox* Formats() { return Find<QComboBox>("ComboBox1"); }

    Strings ColumnTexts(int column) {
        Strings texts;
        const QAbstractItemModel* model = List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.push_back(model->index(row, column).data().toString().toStdString());
        return texts;
    }
    Strings FileNames() { return ColumnTexts(0); }
    Strings OutputNames() { return ColumnTexts(2); }

    void Add(std::initializer_list<const char*> paths) {
        QStringList list;
        for (const char* p : paths) list << QString::fromUtf8(p);
        Form().AddFiles(list);
    }

    FakeBatchHost host;
    ModalDriver modals;

private:
    std::unique_ptr<TBatchForm> form_;
};

TEST_F(BatchFormTest, MakeUp) {
    host.state.settings.BatchPath = "/srv/plans/out";
    host.state.BatchRunning = true;
    TBatchForm& form = Form();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Batch Process"));
    EXPECT_FALSE(form.isModal());
    EXPECT_FALSE(host.state.BatchRunning);
    EXPECT_GE(form.width(), 662);
    EXPECT_GE(form.height(), 447);
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed frame";

    EXPECT_EQ(Find<QLabel>("Label1")->text(), QStringLiteral("List of files to batch process:"));
    EXPECT_EQ(Find<QLabel>("Label2")->text(), QStringLiteral("/srv/plans/out"));
    const std::pair<const char*, const char*> buttons[] = {{"AddBtn", "Add File ..."},
                                                           {"RemoveBtn", "Remove ..."},
                                                           {"ClearBtn", "Clear All"},
                                                           {"BrowseBtn", "Browse ..."},
                                                           {"AdvancedBtn", "Advanced ..."},
                                                           {"ViewBtn", "View options ..."},
                                                           {"StartBtn", "Start"},
                                                           {"StopBtn", "Stop"},
                                                           {"ExitBtn", "Close"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(Button(name)->text().toStdString(), caption) << name;
    EXPECT_TRUE(Button("StartBtn")->isDefault());
    EXPECT_TRUE(Button("StartBtn")->isEnabled());
    EXPECT_FALSE(Button("StopBtn")->isEnabled());

    QTableView* list = List();
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QHeaderView* header = list->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 120);
    EXPECT_EQ(header->sectionSize(1), 300);
    EXPECT_GE(header->sectionSize(2), 120);

    const Strings captions = {"JPEG Bitmap (JPG)",
                              "TIFF Bitmap (TIF)",
                              "CompuServe Bitmap (GIF)",
                              "PaintBrush (PCX)",
                              "Portable Network Graphics (PNG)",
                              "Windows Bitmap (BMP)",
                              "OS/2 Bitmap (BMP)",
                              "Targa Bitmap (TGA)",
                              "Portable PixMap (PXM)",
                              "Portable PixMap (PPM)",
                              "Portable GreyMap (PGM)",
                              "Portable Bitmap (PBM)"};
    Strings items;
    for (int i = 0; i < Formats()->count(); ++i)
        items.push_back(Formats()->itemText(i).toStdString());
    EXPECT_EQ(items, captions);
    EXPECT_FALSE(Formats()->isEditable());
}

TEST_F(BatchFormTest, CreationSelectsTheStoredFormat) {
    struct Case {
        int stored;
        int selected;
        bool advanced;
    };
    // An index that names no format (a hand-edited settings file) falls back to the first.
    for (const Case c : {Case{7, 7, true}, Case{8, 8, false}, Case{11, 11, false}, Case{0, 0, true},
                         Case{12, 0, true}, Case{-1, 0, true}}) {
        FakeBatchHost host;
        host.state.settings.BatchFormatIndex = c.stored;
        TBatchForm form(host);
        auto* box = form.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        EXPECT_EQ(box->currentIndex(), c.selected) << c.stored;
        EXPECT_EQ(host.state.settings.BatchFormatIndex, c.selected) << c.stored;
        EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("AdvancedBtn"))->isEnabled(),
                  c.advanced)
            << c.stored;
    }
}

TEST_F(BatchFormTest, EveryFormatRenamesTheOutputs) {
    Add({"/d/a.dxf", "/d/a.tif", "/d/b.dxf"});
    EXPECT_EQ(OutputNames(), (Strings{"a.jpg", "a_1.jpg", "b.jpg"}));
    for (int i = 0; i < 12; ++i) {
        Form().ComboBox1Change(i);
        const std::string ext = kExtensions[i];
        EXPECT_EQ(OutputNames(), (Strings{"a" + ext, "a_1" + ext, "b" + ext})) << i;
        EXPECT_EQ(Button("AdvancedBtn")->isEnabled(), i <= 7) << i;
        EXPECT_EQ(host.state.settings.BatchFormatIndex, i);
    }
    // The user's pick in the box, by keyboard, does the same.
    Form().ComboBox1Change(5);
    QTest::keyClick(Formats(), Qt::Key_Down);
    EXPECT_EQ(Formats()->currentIndex(), 6);
    EXPECT_EQ(host.state.settings.BatchFormatIndex, 6);
    EXPECT_EQ(OutputNames(), (Strings{"a.bmp", "a_1.bmp", "b.bmp"}));
    QTest::keyClick(Formats(), Qt::Key_End);
    EXPECT_EQ(OutputNames(), (Strings{"a.pbm", "a_1.pbm", "b.pbm"}));
    EXPECT_FALSE(Button("AdvancedBtn")->isEnabled());
}

TEST_F(BatchFormTest, AddingOpensTheFirstFileOfAnEmptyListOnly) {
    host.state.settings.ShowOptionsOnOpen = true;
    // The first path goes to the main window exactly as the dialog gave it.
    Add({" /d/x/a.dxf\n", "/d/b.dxf", "/d/x/a.dxf"});
    EXPECT_EQ(FileNames(), (Strings{"a.dxf", "b.dxf"}));
    EXPECT_EQ(ColumnTexts(1), (Strings{"/d/x/", "/d/"}));
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], QStringLiteral(" /d/x/a.dxf\n"));
    // Opened while BatchAdding is set, which keeps the Options dialog away.
    EXPECT_TRUE(host.addingWhenOpened[0]);
    EXPECT_EQ(host.optionsShown, 0);
    EXPECT_FALSE(host.state.BatchAdding);

    Add({"/d/c.dxf", "/d/b.dxf"});
    EXPECT_EQ(FileNames(), (Strings{"a.dxf", "b.dxf", "c.dxf"}));
    EXPECT_EQ(host.opened.size(), 1u);

    Form().ClearBtnClick();
    EXPECT_EQ(List()->model()->rowCount(), 0);
    Add({"/d/c.dxf"});
    EXPECT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(OutputNames(), (Strings{"c.jpg"}));
}

TEST_F(BatchFormTest, AddFileShowsTheMultipleSelectionOpenDialog) {
    TempDir dir("tovrin_batch_add");
    for (const char* name : {"a.dxf", "b.tif", "c.dxf"}) Touch(dir / name);
    bool addingWhileShown = false;
    modals.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<TOpenImageDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("OpenDialog1"));
        EXPECT_TRUE(dialog->MultiSelect());
        const QStringList filters = dialog->nameFilters();
        ASSERT_EQ(filters.size(), 14);
        EXPECT_TRUE(filters.first().startsWith(QStringLiteral("All graphics (*.dxf *.tif")));
        EXPECT_TRUE(filters.first().endsWith(QStringLiteral("*.pbm *.avi)")));
        EXPECT_EQ(filters.last(), QStringLiteral("Video for Windows (AVI) (*.avi)"));
        // The box shows the descriptions without their patterns.
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("All graphics"));
        addingWhileShown = host.state.BatchAdding;
        dialog->setDirectory(QString::fromStdString(dir.str()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("\"c.dxf\" \"a.dxf\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    Form().AddBtnClick();
    EXPECT_TRUE(modals.Unexpected.empty());
    EXPECT_TRUE(addingWhileShown);
    EXPECT_FALSE(host.state.BatchAdding);
    EXPECT_EQ(FileNames(), (Strings{"a.dxf", "c.dxf"}));
    EXPECT_EQ(ColumnTexts(1), (Strings{dir.str() + "/", dir.str() + "/"}));
    // The first file the dialog returned.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0].toStdString(), dir / "c.dxf");

    // Cancel adds and opens nothing.
    modals.ExpectReject();
    Form().AddBtnClick();
    EXPECT_TRUE(modals.Unexpected.empty());
    EXPECT_FALSE(host.state.BatchAdding);
    EXPECT_EQ(FileNames(), (Strings{"a.dxf", "c.dxf"}));
    EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(BatchFormTest, RemoveDeletesTheSelectedRowsAndRenumbers) {
    Add({"/d/a.dxf", "/d/a.png", "/d/a.tif", "/d/b.dxf", "/e/a.dxf"});
    EXPECT_EQ(OutputNames(), (Strings{"a.jpg", "a_1.jpg", "a_2.jpg", "a_3.jpg", "b.jpg"}));
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    // A click and a control-click select two whole rows.
    QTableView* list = List();
    const auto click = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, cell.center());
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
    QTest::mouseClick(Button("RemoveBtn"), Qt::LeftButton);
    EXPECT_EQ(FileNames(), (Strings{"a.dxf", "a.tif", "b.dxf"}));
    EXPECT_EQ(ColumnTexts(1), (Strings{"/e/", "/d/", "/d/"}));
    EXPECT_EQ(OutputNames(), (Strings{"a.jpg", "a_1.jpg", "b.jpg"}));

    // With nothing selected nothing goes.
    list->clearSelection();
    Form().RemoveBtnClick();
    EXPECT_EQ(FileNames().size(), 3u);
}

TEST_F(BatchFormTest, CloseAsksOnlyAfterConversions) {
    Add({"/d/a.dxf", "/d/b.dxf", "/d/c.dxf"});
    Form().show();
    Form().ExitBtnClick();
    EXPECT_TRUE(modals.Seen.empty()) << "nothing converted, nothing asked";
    EXPECT_FALSE(Form().isVisible());

    // What a run leaves: a converted and a failed item.
    batch::TBatchListModel& model = Form().List();
    model.SetState(model.Items()[0].id, batch::ItemState::Converted);
    model.SetState(model.Items()[2].id, batch::ItemState::Failed, QStringLiteral("no"));
    host.state.BatchConverted = true;

    const std::string question = "Confirm|Would you like to remove all converted files from list?";
    Form().show();
    modals.Expect([](QWidget* w) { static_cast<QMessageBox*>(w)->done(QMessageBox::No); });
    Form().ExitBtnClick();
    EXPECT_EQ(modals.Seen, (Strings{question}));
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(FileNames().size(), 3u);
    EXPECT_TRUE(host.state.BatchConverted);

    // The close box hides without asking.
    Form().show();
    Form().close();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(modals.Seen.size(), 1u);

    Form().show();
    modals.Expect([](QWidget* w) { static_cast<QMessageBox*>(w)->done(QMessageBox::Yes); });
    Form().ExitBtnClick();
    EXPECT_EQ(modals.Seen, (Strings{question, question}));
    EXPECT_EQ(FileNames(), (Strings{"b.dxf", "c.dxf"})) << "the failed one stays";
    EXPECT_FALSE(host.state.BatchConverted);
    EXPECT_FALSE(Form().isVisible());

    // Hidden, not destroyed: the list is there at the next showing.
    Form().show();
    EXPECT_EQ(FileNames(), (Strings{"b.dxf", "c.dxf"}));
    Form().ExitBtnClick();
    EXPECT_EQ(modals.Seen.size(), 2u);
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST_F(BatchFormTest, RemovingTheConvertedItemsClearsTheFlag) {
    Add({"/d/a.dxf", "/d/b.dxf"});
    batch::TBatchListModel& model = Form().List();
    model.SetState(model.Items()[0].id, batch::ItemState::Converted);
    host.state.BatchConverted = true;
    List()->selectRow(0);
    Form().RemoveBtnClick();
    EXPECT_FALSE(host.state.BatchConverted);
    Form().ExitBtnClick();
    EXPECT_TRUE(modals.Seen.empty());
}

TEST_F(BatchFormTest, BrowseChoosesTheFolder) {
    TempDir dir("tovrin_batch_folder");
    host.state.settings.BatchPath = "C:";
    modals.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose the folder:"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->setDirectory(QString::fromStdString(dir.str()));
        static_cast<QDialog*>(dialog)->accept();
    });
    Form().BrowseBtnClick();
    EXPECT_EQ(host.state.settings.BatchPath, dir.str());
    EXPECT_EQ(Find<QLabel>("Label2")->text().toStdString(), dir.str());

    // Cancel keeps the folder; the label shows it again.
    Find<QLabel>("Label2")->setText(QString());
    modals.Expect([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // It opens where the folder is.
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.str());
        dialog->reject();
    });
    Form().BrowseBtnClick();
    EXPECT_EQ(host.state.settings.BatchPath, dir.str());
    EXPECT_EQ(Find<QLabel>("Label2")->text().toStdString(), dir.str());
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST_F(BatchFormTest, AdvancedOpensTheFormatsPageOnly) {
    TempDir dir("tovrin_batch_par");
    CurrentFolder here(dir.path());
    const char* pages[] = {"JPEG", "TIFF", "GIF", "PCX", "PNG", "BMP", "BMP", "TGA"};
    for (int i = 0; i < 8; ++i) {
        Form().ComboBox1Change(i);
        QStringList tabs;
        modals.Expect([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Parameters Preview"));
            auto* pageControl = w->findChild<QTabWidget*>(QStringLiteral("PageControl"));
            ASSERT_NE(pageControl, nullptr);
            for (int t = 0; t < pageControl->count(); ++t)
                if (pageControl->isTabVisible(t)) tabs << pageControl->tabText(t);
            static_cast<QDialog*>(w)->reject();
        });
        Form().AdvancedBtnClick();
        EXPECT_EQ(tabs, QStringList{QString::fromLatin1(pages[i])}) << i;
    }
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST_F(BatchFormTest, AdvancedLoadsAndSavesTheParametersFileInTheCurrentFolder) {
    TempDir dir("tovrin_batch_par");
    CurrentFolder here(dir.path());
    const fs::path file = dir.path() / "tovrindxf.par";

    // No file yet: the dialog starts from the parameters in use, and the file
    // is written even though the dialog was cancelled.
    host.io.Params.JPEG_Quality = 61;
    modals.ExpectReject();
    Form().AdvancedBtnClick();
    ASSERT_TRUE(fs::exists(file));
    TIOParamsVals read;
    read.LoadFromFile(file.string());
    EXPECT_EQ(read.JPEG_Quality, 61);

    // A file that is there is read first, whatever the component held.
    TIOParamsVals stored;
    stored.JPEG_Quality = 77;
    stored.TGA_Compressed = false;
    stored.SaveToFile(file.string());
    host.io.Params.JPEG_Quality = 10;
    int shownQuality = 0;
    modals.Expect([&](QWidget* w) {
        shownQuality = host.io.Params.JPEG_Quality;
        static_cast<QDialog*>(w)->reject();
    });
    Form().AdvancedBtnClick();
    EXPECT_EQ(shownQuality, 77);
    EXPECT_EQ(host.io.Params.JPEG_Quality, 77);
    EXPECT_FALSE(host.io.Params.TGA_Compressed);
    read.LoadFromFile(file.string());
    EXPECT_EQ(read.JPEG_Quality, 77);

    // A damaged file is reported by name; the dialog still opens, and what the
    // component holds replaces the file.
    // The version, then half of the file name's length.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string("\5\0\0\0\3\0", 6);
    std::string message;
    modals.Expect([&](QWidget* w) {
        message = ModalDriver::Describe(w);
        ModalDriver::Close(w, true);
    });
    modals.ExpectReject();
    Form().AdvancedBtnClick();
    EXPECT_NE(message.find("tovrindxf.par"), std::string::npos) << message;
    read.LoadFromFile(file.string());
    EXPECT_EQ(read.JPEG_Quality, 77);
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST_F(BatchFormTest, ViewOptionsShowsTheOptionsDialogOnly) {
    Form().ViewBtnClick();
    EXPECT_EQ(host.optionsShown, 1);
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(BatchFormTest, StartSavesTheSettingsThenHides) {
    TempDir out("tovrin_batch_out");
    host.state.settings.BatchPath = out.str();
    Form().ComboBox1Change(4);
    Form().show();
    bool visibleWhenSaved = false;
    host.onSave = [&] { visibleWhenSaved = Form().isVisible(); };
    QTest::mouseClick(Button("StartBtn"), Qt::LeftButton);
    ASSERT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.saved[0].first, 4);
    EXPECT_EQ(host.saved[0].second, out.str());
    EXPECT_TRUE(visibleWhenSaved);
    EXPECT_FALSE(Form().isVisible());
    // Running until the results are in, which needs the event loop.
    EXPECT_TRUE(host.state.BatchRunning);
    EXPECT_FALSE(Button("StartBtn")->isEnabled());
    EXPECT_TRUE(Button("StopBtn")->isEnabled());
    ASSERT_TRUE(FakeBatchHost::WaitFor([&] { return !host.finished.empty(); }));
    EXPECT_EQ(host.finished[0].first, QStringLiteral("0 converted, 0 failed"));
    EXPECT_FALSE(host.state.BatchRunning);
    EXPECT_TRUE(Button("StartBtn")->isEnabled());
    EXPECT_FALSE(Button("StopBtn")->isEnabled());
}

TEST_F(BatchFormTest, AFailedSettingsWriteStartsNothing) {
    host.saveFails = true;
    Add({"/d/a.dxf"});
    Form().show();
    std::string message;
    modals.Expect([&](QWidget* w) {
        message = ModalDriver::Describe(w);
        ModalDriver::Close(w, true);
    });
    Form().StartBtnClick();
    EXPECT_NE(message.find("Cannot write /nowhere/tovrindxf.INI"), std::string::npos) << message;
    EXPECT_TRUE(Form().isVisible());
    EXPECT_FALSE(host.state.BatchRunning);
    EXPECT_FALSE(Form().Runner().Running());
    EXPECT_TRUE(host.progress.empty());
    EXPECT_TRUE(Button("StartBtn")->isEnabled());
}

}  // namespace
}  // namespace tovrin
