// The main window's make-up: actions, menu, tool bar, status bar and view, and
// the commands that open its windows.

#include "DrawForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "AboutForm.h"
#include "BatchForm.h"
#include "AppInfo.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "HelpWindow.h"
#include "Icons.h"
#include "ImageView.h"
#include "IniFile.h"
#include "Messages.h"
#include "FormNotice.h"
#include "OptionsForm.h"
#include "ViewCursors.h"

namespace tovrin {

namespace {

// Status bar panel widths, widened where the system font needs more room for
// the longest text a panel shows.
constexpr int kPanelWidths[3] = {100, 90, 120};
constexpr const char* kPanelSamples[3] = {"Size: 32767 x 32767", "Zoom: 1000000 %",
                                          "Position: -32767 x -32767"};
constexpr int kProgressPanelWidth = 226;

}  // namespace

const char* const TDrawForm::kZoomFilterCaptions[7] = {"None",    "Triangle", "Hermite", "Bell",
                                                       "BSpline", "Lanczos3", "Mitchell"};

TDrawForm::TDrawForm(std::string settingsPath, QString commandLineFile, QWidget* parent)
    : QMainWindow(parent), commandLineFile_(std::move(commandLineFile)) {
    setObjectName(QStringLiteral("DrawForm"));
    setWindowTitle(QString::fromUtf8(app::kAppTitle));
    setWindowIcon(app::ApplicationIcon());
    resize(544, 419);

    view_ = new TImageView(this);
    view_->setObjectName(QStringLiteral("ImageView1"));
    view_->SetScrollBars(ssBoth);
    view_->Bitmap() = Bitmap();  // nothing to show until a file is opened
    view_->Update();
    setCentralWidget(view_);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    WireView();
    CreateFileReceiver();

    // The state the settings replace, then the settings.
    state_.settingsPath = std::move(settingsPath);
    state_.render.view.ViewWidth = view_->width();
    state_.render.view.ViewHeight = view_->height();
    state_.render.view.AspectRatio = 1;
    state_.settings.MaintainAspectRatio = true;
    state_.settings.FontName = "Arial";
    state_.ZoomPercent = 100;
    LoadSettings(state_.settingsPath, state_.settings);
    ApplyStoredZoomFilter();

    imageIO_.AttachBitmap(&view_->Bitmap());
    imageIO_.Params.SetDefaultParams(0, 0, logicalDpiX(), logicalDpiY());

    view::InstallViewCursors();
    SetModeCursor();
}

TDrawForm::~TDrawForm() = default;

void TDrawForm::CreateDialogs() {
    if (optionsForm_) return;
    optionsForm_ = new TOptionsForm(
        state_.settings, state_.render.view, [this] { return state_.drawing.DecimalSeparator; }, this);
    batchForm_ = new TBatchForm(*this, this);
    aboutForm_ = new TAboutForm(this);
    formNotice_ = new TFormNotice(this);
    // The dialog blocks only this window, so the help it opens with F1 can be
    // read and scrolled beside it.
    optionsForm_->setWindowModality(Qt::WindowModal);
    auto* optionsHelp = new QShortcut(QKeySequence(Qt::Key_F1), optionsForm_);
    connect(optionsHelp, &QShortcut::activated, this,
            [] { app::HelpWindow().ShowTopic(QStringLiteral("options.html")); });
}

void TDrawForm::CreateActions() {
    // Menu caption, tool button caption (also its tool tip), image, object name.
    auto make = [this](const char* menuText, const char* buttonText, const char* icon,
                       const char* name, auto handler) {
        auto* a = new QAction(QString::fromUtf8(menuText), this);
        a->setObjectName(QString::fromUtf8(name));
        if (buttonText) {
            a->setIconText(QString::fromUtf8(buttonText));
            a->setToolTip(QString::fromUtf8(buttonText));
        }
        if (icon) a->setIcon(app::CommandIcon(QString::fromUtf8(icon)));
        connect(a, &QAction::triggered, this, [this, handler] {
            app::RunCommand(this, [this, handler] { (this->*handler)(); });
        });
        return a;
    };
    open_ = make("Open ...", "Open", "open", "Open1", &TDrawForm::Open1Click);
    save_ = make("Save ...", "Save", "save", "Save1", &TDrawForm::Save1Click);
    print_ = make("Print ...", "Print", "print", "Print1", &TDrawForm::Print1Click);
    batch_ = make("Batch process ...", "Batch Process", "batch", "Batch", &TDrawForm::BatchButtonClick);
    exit_ = make("Exit", nullptr, "exit", "Exit1", &TDrawForm::Exit1Click);
    zoomModeAction_ = make("Zoom", "Zoom Mode", "zoom-mode", "Zoom", &TDrawForm::ZoomButtonClick);
    scrollModeAction_ = make("Scroll", "Scroll Mode", "scroll-mode", "Scroll", &TDrawForm::ScrollButtonClick);
    zoomIn_ = make("ZoomIn", "Zoom In", "zoom-in", "ZoomIn", &TDrawForm::ButtonZoomInClick);
    zoomOut_ = make("ZoomOut", "Zoom Out", "zoom-out", "ZoomOut", &TDrawForm::ButtonZoomOutClick);
    zoomFit_ = make("ZoomFit", "Zoom Fit", "zoom-fit", "ZoomFit", &TDrawForm::ButtonZoomExtClick);
    options_ = make("Options ...", "Options", "options", "Options1", &TDrawForm::Options1Click);
    contents_ = make("Contents", nullptr, "help-contents", "Help2", &TDrawForm::Help2Click);
    about_ = make("About ...", nullptr, "about", "About1", &TDrawForm::About1Click);

    save_->setEnabled(false);
    print_->setEnabled(false);

    // The two mouse modes: exactly one is on, scroll mode at start.
    modeGroup_ = new QActionGroup(this);
    modeGroup_->setExclusive(true);
    for (QAction* a : {zoomModeAction_, scrollModeAction_}) {
        a->setCheckable(true);
        modeGroup_->addAction(a);
    }
    scrollModeAction_->setChecked(true);

    open_->setShortcut(QKeySequence::Open);
    save_->setShortcut(QKeySequence::Save);
    print_->setShortcut(QKeySequence::Print);
    exit_->setShortcut(QKeySequence::Quit);
    zoomIn_->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOut_->setShortcut(QKeySequence::ZoomOut);
    contents_->setShortcut(QKeySequence(Qt::Key_F1));
}

void TDrawForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addActions({open_, save_, print_});
    file->addSeparator();
    file->addAction(batch_);
    file->addSeparator();
    file->addAction(exit_);
    QMenu* viewMenu = bar->addMenu(QStringLiteral("&View"));
    viewMenu->addActions({zoomModeAction_, scrollModeAction_});
    viewMenu->addSeparator();
    viewMenu->addActions({zoomIn_, zoomOut_, zoomFit_});
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(options_);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addActions({contents_, about_});
}

void TDrawForm::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Tools"));
    toolBar_->setObjectName(QStringLiteral("ToolBar0"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto add = [this](QAction* a, const char* name) {
        toolBar_->addAction(a);
        toolBar_->widgetForAction(a)->setObjectName(QString::fromUtf8(name));
    };
    add(open_, "OpenButton");
    add(save_, "SaveButton");
    add(print_, "PrintButton");
    toolBar_->addSeparator();
    add(batch_, "BatchButton");
    toolBar_->addSeparator();
    add(zoomIn_, "ZoomInButton");
    add(zoomOut_, "ZoomOutButton");
    add(zoomFit_, "ZoomFitButton");
    toolBar_->addSeparator();

    zoomFilterMenu_ = new QMenu(this);
    zoomFilterMenu_->setObjectName(QStringLiteral("PopupZoomFilter"));
    static const char* const kItemNames[7] = {"None1",    "Triangle1", "Hermite1", "Bell1",
                                              "BSpline1", "Lanczos31", "Mitchell1"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = zoomFilterMenu_->addAction(QString::fromUtf8(kZoomFilterCaptions[i]));
        a->setObjectName(QString::fromUtf8(kItemNames[i]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this,
                [this, i] { app::RunCommand(this, [this, i] { ZoomFilterClick(i); }); });
        filterActions_[i] = a;
    }
    zoomFilterButton_ = new QToolButton(this);
    zoomFilterButton_->setObjectName(QStringLiteral("ButtonZoomFilter"));
    zoomFilterButton_->setIcon(app::CommandIcon(QStringLiteral("zoom-filter")));
    zoomFilterButton_->setText(QStringLiteral("Zoom Filter"));
    zoomFilterButton_->setToolTip(QStringLiteral("Zoom Filter"));
    zoomFilterButton_->setMenu(zoomFilterMenu_);
    zoomFilterButton_->setPopupMode(QToolButton::InstantPopup);
    // Shown pressed ("marked") while a filter other than None is chosen.
    zoomFilterButton_->setCheckable(true);
    toolBar_->addWidget(zoomFilterButton_);
    toolBar_->addSeparator();

    add(scrollModeAction_, "ScrollButton");
    add(zoomModeAction_, "ZoomButton");
    toolBar_->addSeparator();
    add(options_, "OptionsButton");
}

void TDrawForm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        const int textWidth = panels_[i]->fontMetrics().horizontalAdvance(QString::fromUtf8(kPanelSamples[i]));
        panels_[i]->setMinimumWidth(std::max(kPanelWidths[i], textWidth + 8));
        bar->addWidget(panels_[i]);
    }
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedWidth(kProgressPanelWidth);
    bar->addWidget(progressBar_);
    messagePanel_ = new QLabel(bar);
    messagePanel_->setObjectName(QStringLiteral("MessagePanel"));
    bar->addWidget(messagePanel_, 1);
    UpdateStatusBar();
}

// --- commands ---------------------------------------------------------------------

void TDrawForm::BatchButtonClick() {
    CreateDialogs();
    batchForm_->show();
    batchForm_->raise();
    batchForm_->activateWindow();
}

void TDrawForm::Exit1Click() { close(); }

void TDrawForm::Options1Click() {
    CreateDialogs();
    state_.render.view.ViewWidth = view_->width();
    state_.render.view.ViewHeight = view_->height();
    if (optionsForm_->ShowModal() == QDialog::Accepted && state_.DrawingLoaded) RenderDrawing();
}

void TDrawForm::Help2Click() { app::HelpWindow().ShowContents(); }

void TDrawForm::About1Click() {
    CreateDialogs();
    aboutForm_->exec();
}

// --- activation and closing -------------------------------------------------------

void TDrawForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Window managers differ in when (and whether) a new window becomes active;
    // the first showing counts as the first activation when none came.
    if (!activated_) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TDrawForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDrawForm::FormActivate() {
    if (activated_ || app::BackgroundWorkRunning()) return;
    activated_ = true;
    SetProgress(0);
    if (!commandLineFile_.isEmpty()) {
        QCoreApplication::processEvents();
        app::RunCommand(this, [this] { LoadDrawing(commandLineFile_); });
    }
    scrollModeAction_->setChecked(true);
    ScrollButtonClick();
}

void TDrawForm::closeEvent(QCloseEvent* event) {
    if (app::BackgroundWorkRunning()) {
        // A load or render is under way on another thread: close once it is over.
        closeWhenIdle_ = true;
        event->ignore();
        return;
    }
    state_.drawing.ClearLists();
    try {
        SaveSettings(state_.settingsPath, state_.settings);
    } catch (const std::exception& e) {
        app::ShowError(this, QStringLiteral("The settings could not be saved.\n%1")
                                 .arg(QString::fromStdString(e.what())));
    }
    event->accept();
    emit Closed();
}

}  // namespace tovrin
