// The main window driven as a user would: commands through its actions, modal
// windows answered by the ModalDriver, settings in a temporary folder.

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <fstream>
#include <memory>

#include "AppInfo.h"
#include "DrawForm.h"
#include "FormNotice.h"
#include "HelpWindow.h"
#include "ImageIO.h"
#include "ImageView.h"
#include "IniFile.h"
#include "ModalDriver.h"
#include "OptionsForm.h"
#include "TempDir.h"
#include "ViewCursors.h"

using namespace tovrin;
using tovrin::test::ModalDriver;

namespace {

const QString kTitle = QString::fromUtf8(app::kAppTitle);

// A drawing whose entities span (0, 0) to (100, 50), with two entity types the
// reader passes over.
const char* const kDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
    "0\nMTEXT\n8\n0\n10\n5\n20\n5\n1\nnote\n"
    "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n10\n"
    "0\nPOINT\n8\n0\n10\n1\n20\n1\n"
    "0\nMTEXT\n8\n0\n10\n6\n20\n6\n1\nagain\n"
    "0\nENDSEC\n0\nEOF\n";

class DrawFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Render at a fixed size unless a test says otherwise; no dialog on open.
        Set("Options", "Show", "0");
        Set("Options", "Size", "1");
        Set("Options", "Width", "800");
    }

    void Set(const char* section, const char* key, const char* value) {
        IniFile(ini).WriteString(section, key, value);
    }

    std::unique_ptr<TDrawForm> MakeForm(const QString& commandLineFile = {}) {
        auto form = std::make_unique<TDrawForm>(ini, commandLineFile);
        form->CreateDialogs();
        form->resize(900, 700);
        return form;
    }

    QString Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return QString::fromStdString(dir / name);
    }

    static QString Panel(TDrawForm& f, int i) {
        return f.findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->text();
    }
    static QAction* Action(TDrawForm& f, const char* name) {
        return f.findChild<QAction*>(QString::fromUtf8(name));
    }
    static QWidget* Button(TDrawForm& f, const char* name) {
        return f.findChild<QWidget*>(QString::fromUtf8(name));
    }

    test::TempDir dir;
    std::string ini = dir / "tovrindxf.INI";
};

TEST_F(DrawFormTest, StartsWithItsCaptionsStatesAndStatusTexts) {
    auto f = MakeForm();
    EXPECT_EQ(f->windowTitle(), kTitle);
    EXPECT_TRUE(kTitle.endsWith(QLatin1Char(' ')));

    // The tool bar, left to right: object name, tool tip, enabled, checked.
    struct ButtonCase {
        const char* name;
        const char* tip;
        bool enabled;
        bool checked;
    } buttons[] = {
        {"OpenButton", "Open", true, false},         {"SaveButton", "Save", false, false},
        {"PrintButton", "Print", false, false},      {"BatchButton", "Batch Process", true, false},
        {"ZoomInButton", "Zoom In", true, false},    {"ZoomOutButton", "Zoom Out", true, false},
        {"ZoomFitButton", "Zoom Fit", true, false},  {"ButtonZoomFilter", "Zoom Filter", true, false},
        {"ScrollButton", "Scroll Mode", true, true}, {"ZoomButton", "Zoom Mode", true, false},
        {"OptionsButton", "Options", true, false},
    };
    auto* toolBar = f->findChild<QToolBar*>(QStringLiteral("ToolBar0"));
    ASSERT_TRUE(toolBar);
    QStringList order, expected;
    for (QAction* a : toolBar->actions())
        if (!a->isSeparator()) order << toolBar->widgetForAction(a)->objectName();
    for (const ButtonCase& b : buttons) expected << QString::fromUtf8(b.name);
    EXPECT_EQ(order, expected);
    for (const ButtonCase& b : buttons) {
        auto* w = qobject_cast<QToolButton*>(Button(*f, b.name));
        ASSERT_TRUE(w) << b.name;
        EXPECT_EQ(w->parentWidget(), toolBar) << b.name;
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(b.tip)) << b.name;
        EXPECT_EQ(w->isEnabled(), b.enabled) << b.name;
        EXPECT_EQ(w->isChecked(), b.checked) << b.name;
        EXPECT_FALSE(w->icon().isNull()) << b.name;
    }

    // The menus: titles and items in order (separators as ""), with their states.
    const std::vector<std::pair<QString, QStringList>> menus = {
        {"File", {"Open ...", "Save ...", "Print ...", "", "Batch process ...", "", "Exit"}},
        {"View", {"Zoom", "Scroll", "", "ZoomIn", "ZoomOut", "ZoomFit"}},
        {"Tools", {"Options ..."}},
        {"Help", {"Contents", "About ..."}},
    };
    const QList<QAction*> top = f->menuBar()->actions();
    ASSERT_EQ(top.size(), int(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(top[m]->text().remove(QLatin1Char('&')), menus[m].first);
        QStringList items;
        for (QAction* a : top[m]->menu()->actions()) items << a->text();
        EXPECT_EQ(items, menus[m].second) << menus[m].first.toStdString();
    }
    EXPECT_FALSE(Action(*f, "Save1")->isEnabled());
    EXPECT_FALSE(Action(*f, "Print1")->isEnabled());
    EXPECT_EQ(Action(*f, "Help2")->shortcut(), QKeySequence(Qt::Key_F1));
    // A command's menu item and tool button show the same image.
    EXPECT_EQ(Action(*f, "Open1")->icon().cacheKey(),
              qobject_cast<QToolButton*>(Button(*f, "OpenButton"))->icon().cacheKey());

    EXPECT_EQ(Panel(*f, 0), "Size: 0 x 0");
    EXPECT_EQ(Panel(*f, 1), "Zoom: 100 %");
    EXPECT_EQ(Panel(*f, 2), "Position: 0 x 0");
    auto* bar = f->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(DrawFormTest, MissingFileWarnsAndLeavesSaveAndPrintOff) {
    auto f = MakeForm();
    ModalDriver modals;
    modals.ExpectAccept();
    const QString missing = QString::fromStdString(dir / "nothing here.dxf");
    f->LoadDrawing(missing);
    EXPECT_EQ(modals.Seen, std::vector<std::string>{"Warning|The file doesn't exist."});
    EXPECT_FALSE(f->State().DrawingLoaded);
    EXPECT_EQ(f->State().CurrentFileName, missing.toStdString());
    EXPECT_FALSE(Action(*f, "Save1")->isEnabled());
    EXPECT_FALSE(Button(*f, "PrintButton")->isEnabled());
    EXPECT_EQ(f->windowTitle(), kTitle);
}

TEST_F(DrawFormTest, OpenDialogCancelledChangesNothingAndAcceptedOpens) {
    auto f = MakeForm();
    const QString file = Write("plan.dxf", kDrawing);
    ModalDriver modals;
    QStringList filters;
    modals.Expect([&](QWidget* w) {
        if (auto* d = qobject_cast<QFileDialog*>(w)) filters = d->nameFilters();
        ModalDriver::Close(w, false);
    });
    f->Open1Click();
    EXPECT_EQ(modals.Pending(), 0u);
    ASSERT_EQ(filters.size(), 13);
    EXPECT_TRUE(filters[0].startsWith("All graphics (*.dxf *.tif *.tiff *.jpg"));
    EXPECT_EQ(filters[1], "Drawing Interchange Format (DXF) (*.dxf)");
    EXPECT_EQ(filters[12],
              "Portable Pixmap, GreyMap, BitMap (PXM;PPM;PGM;PBM) (*.pxm *.ppm *.pgm *.pbm)");
    EXPECT_FALSE(f->State().DrawingLoaded);
    EXPECT_TRUE(f->State().CurrentFileName.empty());
    EXPECT_EQ(f->windowTitle(), kTitle);

    modals.Expect([&](QWidget* w) {
        // The name typed into the dialog's name field, then OK.
        auto* d = qobject_cast<QFileDialog*>(w);
        auto* name = d ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) return;
        d->setDirectory(QString::fromStdString(dir.str()));
        name->setText(QStringLiteral("plan.dxf"));
        static_cast<QDialog*>(d)->accept();
    });
    modals.ExpectAccept();  // the notice window
    f->Open1Click();
    EXPECT_TRUE(modals.Unexpected.empty()) << modals.Unexpected.front();
    EXPECT_EQ(f->windowTitle(), kTitle + file);
    EXPECT_TRUE(Action(*f, "Save1")->isEnabled());
    EXPECT_TRUE(Action(*f, "Print1")->isEnabled());
    EXPECT_EQ(f->ImageView1()->Cursor(), view::kCursorPan);  // the mode's cursor again
}

TEST_F(DrawFormTest, RendersTheDrawingAndListsSkippedTypesInTheNotice) {
    auto f = MakeForm();
    ModalDriver modals;
    QStringList listed;
    modals.Expect([&](QWidget* w) {
        if (auto* list = w->findChild<QListWidget*>(QStringLiteral("ListBox1")))
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        ModalDriver::Close(w, true);
    });
    const QString file = Write("plan.dxf", kDrawing);
    f->LoadDrawing(file);
    EXPECT_EQ(modals.Seen, std::vector<std::string>{"Notification|"});
    EXPECT_EQ(listed, (QStringList{"MTEXT", "POINT"}));
    EXPECT_TRUE(f->State().drawing.SkippedCodes.empty());
    // Entities (0, 0)-(100, 50) at 800 px wide: window (-3, -1.5)-(103, 51.5).
    EXPECT_EQ(f->ImageView1()->Bitmap().width(), 800);
    EXPECT_EQ(f->ImageView1()->Bitmap().height(), 400);
    EXPECT_EQ(Panel(*f, 0), "Size: 800 x 400");
    EXPECT_EQ(Panel(*f, 1), "Zoom: 100 %");
    EXPECT_EQ(f->windowTitle(), kTitle + file);
    EXPECT_EQ(f->ImageView1()->Bitmap().pixel(10, 10), (Rgb{255, 255, 255}));

    // A picture file has no notice.
    Bitmap picture(40, 30, PixelFormat::Bgr24);
    picture.fill(Rgb{10, 200, 30});
    TImageIO io;
    io.AttachBitmap(&picture);
    io.SaveToFile(dir / "picture.png");
    Set("Options", "Width", "40");
    f->State().settings.TargetWidth = 40;
    f->LoadDrawing(QString::fromStdString(dir / "picture.png"));
    EXPECT_EQ(modals.Seen.size(), 1u);
    EXPECT_TRUE(modals.Unexpected.empty());
    EXPECT_TRUE(f->ImageView1()->Bitmap() == picture);
    EXPECT_EQ(Panel(*f, 0), "Size: 40 x 30");
    // The picture's own values go into the image parameters; the output
    // settings stay.
    const TIOParamsVals& params = f->ImageIO1().Params;
    EXPECT_EQ(params.FileType, ftPNG);
    EXPECT_EQ(params.Width, 40);
    EXPECT_EQ(params.Height, 30);
    EXPECT_EQ(params.JPEG_Quality, TIOParamsVals().JPEG_Quality);
}

TEST_F(DrawFormTest, LoadFailureNamesFileAndLineAndKeepsThePreviousPicture) {
    auto f = MakeForm();
    ModalDriver modals;
    modals.ExpectAccept();  // notice of the good drawing
    f->LoadDrawing(Write("good.dxf", kDrawing));
    const Bitmap before = f->ImageView1()->Bitmap();
    const QString title = f->windowTitle();

    const QString bad = Write("bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.5\n20\nabc\n0\nEOF\n");
    std::string text;
    modals.Expect([&](QWidget* w) {
        text = ModalDriver::Describe(w);
        ModalDriver::Close(w, true);
    });
    f->LoadDrawing(bad);
    EXPECT_NE(text.find(bad.toStdString() + ", line 10"), std::string::npos) << text;
    EXPECT_NE(text.find("'abc' is not a valid floating point value"), std::string::npos) << text;
    EXPECT_TRUE(f->ImageView1()->Bitmap() == before);
    EXPECT_EQ(f->windowTitle(), title);
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST_F(DrawFormTest, OptionsOnOpenCancelledPaintsNothingButNoticeAndCaptionFollow) {
    Set("Options", "Show", "1");
    auto f = MakeForm();
    const Bitmap before = f->ImageView1()->Bitmap();
    ModalDriver modals;
    modals.Expect([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Options");
        ModalDriver::Close(w, false);
    });
    modals.ExpectAccept();  // the notice
    const QString file = Write("plan.dxf", kDrawing);
    f->LoadDrawing(file);
    ASSERT_EQ(modals.Seen.size(), 2u);
    EXPECT_EQ(modals.Seen[1], "Notification|");
    EXPECT_TRUE(f->ImageView1()->Bitmap() == before);
    EXPECT_EQ(Panel(*f, 0), "Size: 0 x 0");
    EXPECT_EQ(f->windowTitle(), kTitle + file);

    // Options OK now paints the loaded drawing.
    modals.ExpectAccept();
    f->Options1Click();
    EXPECT_EQ(Panel(*f, 0), "Size: 800 x 400");
}

TEST_F(DrawFormTest, OptionsConfirmedBeforeAnyFileRendersNothing) {
    auto f = MakeForm();
    const Bitmap before = f->ImageView1()->Bitmap();
    ModalDriver modals;
    modals.ExpectAccept();
    f->Options1Click();
    EXPECT_EQ(modals.Seen, std::vector<std::string>{"Options|"});
    EXPECT_TRUE(f->ImageView1()->Bitmap() == before);
    EXPECT_EQ(Panel(*f, 0), "Size: 0 x 0");
}

TEST_F(DrawFormTest, ZoomCommands) {
    auto f = MakeForm();
    // Zoom fit before a file was opened does nothing.
    f->ButtonZoomExtClick();
    EXPECT_EQ(f->State().ZoomPercent, 100);

    for (int i = 0; i < 3; ++i) Action(*f, "ZoomIn")->trigger();
    EXPECT_EQ(f->State().ZoomPercent, 800);
    EXPECT_EQ(f->ImageView1()->Zoom(), 800);
    EXPECT_EQ(Panel(*f, 1), "Zoom: 800 %");
    Action(*f, "ZoomOut")->trigger();
    EXPECT_EQ(f->State().ZoomPercent, 400);
    EXPECT_EQ(Panel(*f, 1), "Zoom: 400 %");

    // An 800 x 400 picture in a 400 x 400 view fits at 50 %; a render goes back to 100 %.
    ModalDriver modals;
    modals.ExpectAccept();
    f->ImageView1()->setFixedSize(400, 400);
    f->show();
    QCoreApplication::processEvents();
    f->LoadDrawing(Write("plan.dxf", kDrawing));
    EXPECT_EQ(f->State().ZoomPercent, 100);
    EXPECT_EQ(f->ImageView1()->width(), 400);
    EXPECT_EQ(f->ImageView1()->height(), 400);
    Action(*f, "ZoomFit")->trigger();
    EXPECT_EQ(f->State().ZoomPercent, 50);
    EXPECT_EQ(f->ImageView1()->Zoom(), 50);
    EXPECT_EQ(Panel(*f, 1), "Zoom: 50 %");
}

TEST_F(DrawFormTest, ZoomFilterMenuChecksOneItemAndMarksTheButton) {
    auto f = MakeForm();
    auto* button = qobject_cast<QToolButton*>(Button(*f, "ButtonZoomFilter"));
    auto* menu = f->findChild<QMenu*>(QStringLiteral("PopupZoomFilter"));
    ASSERT_TRUE(button && menu);
    ASSERT_EQ(button->menu(), menu);
    QStringList captions;
    for (QAction* a : menu->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"None", "Triangle", "Hermite", "Bell", "BSpline", "Lanczos3", "Mitchell"}));
    // Stored "None" at first start: its item is checked, the button not marked.
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(button->isChecked());

    for (int pick : {5, 1, 0, 6}) {
        menu->actions()[pick]->trigger();
        for (int i = 0; i < 7; ++i) EXPECT_EQ(menu->actions()[i]->isChecked(), i == pick) << pick;
        EXPECT_EQ(f->ImageView1()->ZoomFilter(), TResampleFilter(pick));
        EXPECT_EQ(button->isChecked(), pick != 0);
        EXPECT_EQ(f->State().settings.ZoomFilterName, captions[pick].toStdString());
    }
}

TEST_F(DrawFormTest, OpeningTheFilterMenuLeavesTheButtonsLookAlone) {
    auto f = MakeForm();
    f->show();
    QCoreApplication::processEvents();
    auto* button = qobject_cast<QToolButton*>(Button(*f, "ButtonZoomFilter"));
    for (int pick : {0, 5}) {
        f->ZoomFilterClick(pick);
        // The button opens its menu; the menu is dismissed without a choice.
        QTimer::singleShot(50, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        EXPECT_EQ(button->isChecked(), pick != 0) << pick;
    }
}

TEST_F(DrawFormTest, StoredZoomFilterIsAppliedOnlyWhenSpelledExactly) {
    Set("Main", "Zoom filter", "Lanczos3");
    {
        auto f = MakeForm();
        EXPECT_EQ(f->ImageView1()->ZoomFilter(), rfLanczos3);
        EXPECT_TRUE(f->findChild<QAction*>(QStringLiteral("Lanczos31"))->isChecked());
        EXPECT_TRUE(qobject_cast<QToolButton*>(Button(*f, "ButtonZoomFilter"))->isChecked());
    }
    Set("Main", "Zoom filter", "lanczos3");
    auto f = MakeForm();
    for (QAction* a : f->findChild<QMenu*>(QStringLiteral("PopupZoomFilter"))->actions())
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    EXPECT_EQ(f->ImageView1()->ZoomFilter(), rfNone);
    EXPECT_FALSE(qobject_cast<QToolButton*>(Button(*f, "ButtonZoomFilter"))->isChecked());
}

TEST_F(DrawFormTest, MouseModesSetCursorsAndInteraction) {
    auto f = MakeForm();
    f->show();
    QCoreApplication::processEvents();
    TImageView* v = f->ImageView1();
    auto* scroll = qobject_cast<QToolButton*>(Button(*f, "ScrollButton"));
    auto* zoom = qobject_cast<QToolButton*>(Button(*f, "ZoomButton"));

    Action(*f, "Zoom")->trigger();  // the View menu's item
    EXPECT_TRUE(zoom->isChecked());
    EXPECT_FALSE(scroll->isChecked());
    EXPECT_EQ(v->Cursor(), view::kCursorZoomIn);
    EXPECT_TRUE(v->MouseInteract().contains(miZoom));
    EXPECT_TRUE(v->MouseInteract().contains(miSelectZoom));
    EXPECT_FALSE(v->MouseInteract().contains(miScroll));

    // The right button shows the zoom-out cursor while held, in zoom mode only.
    QTest::mousePress(v->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(v->Cursor(), view::kCursorZoomOut);
    QTest::mouseRelease(v->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(v->Cursor(), view::kCursorZoomIn);

    scroll->click();
    EXPECT_TRUE(scroll->isChecked());
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_EQ(v->Cursor(), view::kCursorPan);
    EXPECT_EQ(v->MouseInteract(), (TMouseInteract{miScroll}));
    QTest::mousePress(v->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(v->Cursor(), view::kCursorPan);
    QTest::mouseRelease(v->viewport(), Qt::RightButton, {}, QPoint(20, 20));

    // The mouse position in bitmap pixels, as the view converts it.
    QTest::mouseMove(v->viewport(), QPoint(37, 21));
    EXPECT_EQ(Panel(*f, 2), QStringLiteral("Position: %1 x %2").arg(v->XScr2Bmp(37)).arg(v->YScr2Bmp(21)));
}

TEST_F(DrawFormTest, ProgressBarMovesDuringALoadAndEndsAtZero) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 20000; ++i)
        text += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) + "\n21\n9\n";
    text += "0\nENDSEC\n0\nEOF\n";
    auto f = MakeForm();
    auto* bar = f->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    QList<int> values;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { values << v; });
    f->LoadDrawing(Write("long.dxf", text));
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 100);
}

TEST_F(DrawFormTest, CommandLineFileOpensAtTheFirstActivationOnly) {
    const QString file = Write("start.dxf", kDrawing);
    auto f = MakeForm(file);
    ModalDriver modals;
    modals.ExpectAccept();  // the notice
    f->show();
    QTRY_VERIFY(f->Activated());
    EXPECT_EQ(f->windowTitle(), kTitle + file);
    EXPECT_EQ(f->ImageView1()->Cursor(), view::kCursorPan);
    // Another activation (after a dialog, say) opens nothing again.
    std::filesystem::remove(file.toStdString());
    f->FormActivate();
    QCoreApplication::processEvents();
    EXPECT_EQ(modals.Seen.size(), 1u);
    EXPECT_TRUE(modals.Unexpected.empty());
}

TEST_F(DrawFormTest, MissingCommandLineFileWarnsAndEmptiesTheDatabase) {
    auto f = MakeForm(QString::fromStdString(dir / "gone.dxf"));
    ModalDriver modals;
    modals.ExpectAccept();
    f->show();
    QTRY_VERIFY(f->Activated());
    EXPECT_EQ(modals.Seen, std::vector<std::string>{"Warning|The file doesn't exist."});
    EXPECT_TRUE(f->State().drawing.LayerList.empty());
    EXPECT_FALSE(Action(*f, "Save1")->isEnabled());
}

TEST_F(DrawFormTest, SettingsAreSavedAtCloseWithTheViewSizeInWindowMode) {
    Set("Options", "Size", "0");
    auto f = MakeForm();
    f->ImageView1()->setFixedSize(321, 234);
    f->show();
    QCoreApplication::processEvents();
    ModalDriver modals;
    modals.ExpectAccept();
    f->LoadDrawing(Write("plan.dxf", kDrawing));
    f->findChild<QAction*>(QStringLiteral("Mitchell1"))->trigger();
    f->close();
    const IniFile file(ini);
    EXPECT_EQ(file.ReadInteger("Options", "Width", 0), 321);
    EXPECT_EQ(file.ReadInteger("Options", "Height", 0), 234);
    EXPECT_EQ(file.ReadString("Main", "Zoom filter", ""), "Mitchell");
    for (const auto& [section, key] : std::vector<std::pair<const char*, const char*>>{
             {"Options", "Color Mode"}, {"Options", "Maintain aspect ratio"}, {"Options", "Font name"},
             {"Options", "Show"}, {"Options", "Dpix"}, {"Options", "Dpiy"}, {"Options", "Extents"},
             {"Batch", "Extension"}, {"Batch", "Path"}, {"Main", "SaveInd"}, {"Main", "SaveExt"}})
        EXPECT_TRUE(file.ReadValue(section, key)) << section << " " << key;
}

TEST_F(DrawFormTest, HelpAndAboutOpenTheirWindows) {
    auto f = MakeForm();
    Action(*f, "Help2")->trigger();
    EXPECT_TRUE(app::HelpWindow().isVisible());
    app::HelpWindow().close();
    ModalDriver modals;
    modals.ExpectAccept();
    Action(*f, "About1")->trigger();
    EXPECT_EQ(modals.Seen, std::vector<std::string>{"About|"});
}

}  // namespace
