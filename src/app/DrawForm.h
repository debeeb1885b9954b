#pragma once
// TDrawForm: the main window. It holds the image view that shows the rendered
// drawing, the menu and tool bar (one QAction per command, shown in both), the
// status bar with its progress bar, and the program's dialogs. What a command
// does with the drawing lives in the core; the window forwards and shows.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "AppState.h"
#include "BatchHost.h"
#include "ImageIO.h"

class QAction;
class QActionGroup;
class QPrinter;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace tovrin {
class TImageView;
class TOptionsForm;
class TAboutForm;
class TFormNotice;
class TBatchForm;
class TOpenImageDialog;
class TSaveImageDialog;
class TFileReceiver;

class TDrawForm : public QMainWindow, public TBatchHost {
    Q_OBJECT
public:
    // `settingsPath` is the settings file read now and written at exit;
    // `commandLineFile` (may be empty) is opened at the first activation.
    TDrawForm(std::string settingsPath, QString commandLineFile, QWidget* parent = nullptr);
    ~TDrawForm() override;

    // Creates the dialogs, in the program's order: Options, (Batch,) About, Notice.
    void CreateDialogs();

    app::AppState& State() override { return state_; }
    TImageView* ImageView1() const { return view_; }
    TOptionsForm* OptionsForm() const { return optionsForm_; }
    TAboutForm* AboutForm() const { return aboutForm_; }
    TFormNotice* FormNotice() const { return formNotice_; }
    TBatchForm* BatchForm() const { return batchForm_; }
    TOpenImageDialog* OpenDialog1();
    TSaveImageDialog* SaveImageDialog1();
    TFileReceiver* FileReceiver1() const { return fileReceiver_; }
    // The image input/output component: its parameter set is what Save writes
    // with, and what opening a picture file fills; its bitmap is the view's.
    TImageIO& ImageIO1() override { return imageIO_; }

    // --- commands (tool buttons and menu items) -------------------------------------
    void Open1Click();
    void Save1Click();
    void Print1Click();
    // Prints on a printer already chosen (Print1Click asks with the print dialog):
    // the drawing's window fits the page along its tighter side.
    void PrintTo(QPrinter& printer);
    // Writes the view's picture to `name` in the format its extension chooses,
    // with the image parameters; throws when nothing could be written.
    void SaveViewPicture(const QString& name);
    void BatchButtonClick();
    void Exit1Click();
    void Options1Click();
    void Help2Click();
    void About1Click();

    void ScrollButtonClick();
    void ZoomButtonClick();
    void ScrollClick();
    void ZoomClick();
    void ButtonZoomInClick();
    void ButtonZoomOutClick();
    void ButtonZoomExtClick();
    // The zoom filter items, by filter number 0..6 (None .. Mitchell).
    void ZoomFilterClick(int filter);
    void ApplyStoredZoomFilter();
    void UpdateStatusBar();

    // Opens a file: every way of opening ends here. Shows the warnings and the
    // load errors itself; a load that fails keeps the previous picture.
    void LoadDrawing(const QString& fileName);
    // Paints the drawing into the view's bitmap by the settings and shows it at
    // 100 %. Throws on a size that cannot be rendered; the picture then stays.
    void RenderDrawing();

    // The first activation places nothing twice: it opens the command-line file
    // and starts scroll mode once; later activations change nothing.
    void FormActivate();
    bool Activated() const { return activated_; }

    // The zoom filter items' captions, in filter-number order.
    static const char* const kZoomFilterCaptions[7];

    // --- what the batch window asks of the main window ---------------------------------
    void OpenInMainWindow(const QString& fileName) override;
    void ShowOptions() override;
    void SaveSettingsFile() override;
    QSize ViewSize() const override;
    void BatchProgress(int done, int total) override;
    void BatchFinished(const QString& summary, const QString& lastConverted) override;
    // The status bar's message panel (a batch run's summary).
    QString StatusMessage() const;

signals:
    // The window has closed: settings saved, drawing released.
    void Closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void WireView();
    void SetModeCursor();
    void SetProgress(int percent);
    // Runs a load or render off the user-interface thread (see RunInBackground).
    void Background(const std::function<void()>& work);
    void ShowSkippedCodes();
    void CreateFileReceiver();

    app::AppState state_;
    TImageIO imageIO_;
    QString commandLineFile_;
    bool activated_ = false;
    bool zoomMode_ = false;
    bool closing_ = false;
    bool closeWhenIdle_ = false;

    TImageView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolButton* zoomFilterButton_ = nullptr;
    QMenu* zoomFilterMenu_ = nullptr;
    QAction* filterActions_[7] = {};
    QLabel* panels_[3] = {};
    QLabel* messagePanel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPointer<TOpenImageDialog> openDialog_;
    QPointer<TSaveImageDialog> saveDialog_;
    TFileReceiver* fileReceiver_ = nullptr;

    // One action per command, shown by the menu item and the tool button alike.
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
    QAction* print_ = nullptr;
    QAction* batch_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* zoomModeAction_ = nullptr;
    QAction* scrollModeAction_ = nullptr;
    QActionGroup* modeGroup_ = nullptr;
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QAction* zoomFit_ = nullptr;
    QAction* options_ = nullptr;
    QAction* contents_ = nullptr;
    QAction* about_ = nullptr;

    TOptionsForm* optionsForm_ = nullptr;
    TAboutForm* aboutForm_ = nullptr;
    TFormNotice* formNotice_ = nullptr;
    TBatchForm* batchForm_ = nullptr;
};

}  // namespace tovrin
