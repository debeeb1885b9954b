// The batch window's controls and the commands that edit the list, the format
// and the folder; the run itself is in BatchFormRun.cpp.

#include "BatchForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "BatchNames.h"
#include "IOPreviews.h"
#include "Messages.h"
#include "OpenImageDialog.h"

namespace tovrin {

namespace {

// The window's client area; a larger system font may need more, never less.
constexpr int kClientWidth = 662;
constexpr int kClientHeight = 447;
// The list's columns, in pixels at the standard font.
constexpr int kColumnWidths[] = {120, 300, 120};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* Label(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The parameter page "Advanced ..." opens for a format; the portable any-maps
// have none.
std::optional<TPreviewParams> ParameterPage(int formatIndex) {
    static constexpr TPreviewParams kPages[] = {ppJPEG, ppTIFF, ppGIF, ppPCX,
                                                ppPNG,  ppBMP,  ppBMP, ppTGA};
    if (formatIndex < 0 || formatIndex >= int(std::size(kPages))) return std::nullopt;
    return kPages[formatIndex];
}

// Sets a flag for the length of a command and puts back what it was.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

TBatchForm::TBatchForm(TBatchHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("Batch Process"));
    // A fixed frame with the system menu and the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    list_ = new batch::TBatchListModel(this);
    runner_ = new batch::TBatchRunner(this);
    connect(runner_, &batch::TBatchRunner::Progress, this,
            [this](int done, int total) { host_.BatchProgress(done, total); });
    connect(runner_, &batch::TBatchRunner::Result, this, &TBatchForm::ResultArrived);
    connect(runner_, &batch::TBatchRunner::Finished, this, &TBatchForm::RunEnded);
    BuildControls();
    const QSize hint = sizeHint();
    setFixedSize(std::max(kClientWidth, hint.width()), std::max(kClientHeight, hint.height()));

    // Creation: the folder, the format, and no run going on.
    ShowFolder();
    ProgramSettings& settings = host_.State().settings;
    const int formats = int(batchengine::OutputFormats().size());
    // An index from a hand-edited settings file that names no format would
    // leave the output names without an extension: the first format stands in.
    if (settings.BatchFormatIndex < 0 || settings.BatchFormatIndex >= formats)
        settings.BatchFormatIndex = 0;
    ComboBox1->setCurrentIndex(settings.BatchFormatIndex);
    AdvancedBtn->setEnabled(ParameterPage(settings.BatchFormatIndex).has_value());
    host_.State().BatchRunning = false;
    connect(ComboBox1, &QComboBox::activated, this, &TBatchForm::ComboBox1Change);
}

TBatchForm::~TBatchForm() {
    // The runner's thread reports to this window: it goes first.
    delete runner_;
    runner_ = nullptr;
}

void TBatchForm::BuildControls() {
    auto* title = Label("Label1", "List of files to batch process:", this);

    ListView1 = new QTableView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(list_);
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setWordWrap(false);
    ListView1->setTextElideMode(Qt::ElideMiddle);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setCornerButtonEnabled(false);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListView1->verticalHeader()->setDefaultSectionSize(
        std::max(18, ListView1->fontMetrics().height() + 4));
    QHeaderView* header = ListView1->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The list keeps its own order; the header only labels the columns.
    header->setSortIndicatorShown(false);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        header->resizeSection(c, kColumnWidths[c]);
    header->setStretchLastSection(true);
    const int listWidth =
        kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + 2 * ListView1->frameWidth() + 2;
    ListView1->setMinimumWidth(listWidth);

    AddBtn = Button("AddBtn", "Add File ...", this);
    RemoveBtn = Button("RemoveBtn", "Remove ...", this);
    ClearBtn = Button("ClearBtn", "Clear All", this);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(AddBtn);
    listButtons->addWidget(RemoveBtn);
    listButtons->addStretch(1);
    listButtons->addWidget(ClearBtn);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(ListView1, 1);
    listRow->addLayout(listButtons);

    // The folder and format rows share their first column.
    BrowseBtn = Button("BrowseBtn", "Browse ...", this);
    Label2 = Label("Label2", "", this);
    // A long folder must not widen the fixed window; the tool tip shows it whole.
    Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label2->setMinimumWidth(1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    for (const batchengine::OutputFormat& f : batchengine::OutputFormats())
        ComboBox1->addItem(QString::fromUtf8(f.caption));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    AdvancedBtn = Button("AdvancedBtn", "Advanced ...", this);
    ViewBtn = Button("ViewBtn", "View options ...", this);

    auto* formatButtons = new QHBoxLayout;
    formatButtons->addWidget(AdvancedBtn);
    formatButtons->addWidget(ViewBtn);
    formatButtons->addStretch(1);

    auto* folder = new QHBoxLayout;
    folder->addWidget(BrowseBtn);
    folder->addSpacing(6);
    folder->addWidget(Label2, 1);

    auto* rows = new QGridLayout;
    rows->addWidget(Label("Label3", "Save to folder", this), 0, 0);
    rows->addLayout(folder, 0, 1, 1, 2);
    rows->addWidget(Label("Label4", "Save as type", this), 1, 0);
    rows->addWidget(ComboBox1, 1, 1);
    rows->addLayout(formatButtons, 1, 2);
    rows->setColumnStretch(2, 1);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    StartBtn = Button("StartBtn", "Start", this);
    StopBtn = Button("StopBtn", "Stop", this);
    ExitBtn = Button("ExitBtn", "Close", this);
    StartBtn->setDefault(true);
    StopBtn->setEnabled(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(StartBtn);
    bottom->addWidget(StopBtn);
    bottom->addWidget(ExitBtn);

    // One width for the buttons of each group, the widest caption's.
    const auto sameWidth = [](std::initializer_list<QPushButton*> buttons) {
        int width = 0;
        for (QPushButton* b : buttons) width = std::max(width, b->sizeHint().width());
        for (QPushButton* b : buttons) b->setMinimumWidth(width);
    };
    sameWidth({AddBtn, RemoveBtn, ClearBtn});
    sameWidth({BrowseBtn, AdvancedBtn, ViewBtn});
    sameWidth({StartBtn, StopBtn, ExitBtn});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(listRow, 1);
    layout->addSpacing(4);
    layout->addLayout(rows);
    layout->addSpacing(4);
    layout->addWidget(bevel);
    layout->addLayout(bottom);

    connect(AddBtn, &QPushButton::clicked, this, &TBatchForm::AddBtnClick);
    connect(RemoveBtn, &QPushButton::clicked, this, &TBatchForm::RemoveBtnClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TBatchForm::ClearBtnClick);
    connect(BrowseBtn, &QPushButton::clicked, this, &TBatchForm::BrowseBtnClick);
    connect(AdvancedBtn, &QPushButton::clicked, this, &TBatchForm::AdvancedBtnClick);
    connect(ViewBtn, &QPushButton::clicked, this, &TBatchForm::ViewBtnClick);
    connect(StartBtn, &QPushButton::clicked, this, &TBatchForm::StartBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TBatchForm::StopBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TBatchForm::ExitBtnClick);
}

void TBatchForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (centred_) return;
    centred_ = true;
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QList<TFilterEntry> TBatchForm::AddFilterEntries() {
    return {
        {"All graphics",
         "*.dxf *.tif *.tiff *.jpg *.jpeg *.jpe *.pcx *.bmp *.dib *.rle *.ico *.cur *.png *.wmf "
         "*.emf *.tga *.targa *.vda *.icb *.vst *.pix *.pxm *.ppm *.pgm *.pbm *.avi"},
        {"Drawing Interchange Format (DXF)", "*.dxf"},
        {"TIFF Bitmap (TIF;TIFF)", "*.tif *.tiff"},
        {"JPEG Bitmap (JPG;JPEG;JPE)", "*.jpg *.jpeg *.jpe"},
        {"PaintBrush (PCX)", "*.pcx"},
        {"Windows Bitmap (BMP;DIB;RLE)", "*.bmp *.dib *.rle"},
        {"Windows Icon (ICO)", "*.ico"},
        {"Windows Cursor (CUR)", "*.cur"},
        {"Portable Network Graphics (PNG)", "*.png"},
        {"Windows Metafile (WMF)", "*.wmf"},
        {"Enhanced Windows Metafile (EMF)", "*.emf"},
        {"Targa Bitmap (TGA;TARGA;VDA;ICB;VST;PIX)", "*.tga *.targa *.vda *.icb *.vst *.pix"},
        {"Portable Pixmap, GreyMap, BitMap (PXM;PPM;PGM;PBM)", "*.pxm *.ppm *.pgm *.pbm"},
        {"Video for Windows (AVI)", "*.avi"},
    };
}

TOpenImageDialog* TBatchForm::OpenDialog1() {
    if (!openDialog_) {
        openDialog_ = new TOpenImageDialog(this, QStringLiteral("Open"));
        openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
        openDialog_->SetMultiSelect(true);
        openDialog_->SetFilterEntries(AddFilterEntries());
    }
    return openDialog_;
}

void TBatchForm::AddBtnClick() {
    FlagScope adding(host_.State().BatchAdding);
    TOpenImageDialog* dialog = OpenDialog1();
    if (dialog->exec() != QDialog::Accepted) return;
    const QStringList files = dialog->selectedFiles();
    if (!files.isEmpty()) AddFiles(files);
}

void TBatchForm::AddFiles(const QStringList& paths) {
    FlagScope adding(host_.State().BatchAdding);
    // The first file of a new list shows in the main window, named as chosen.
    if (list_->rowCount() == 0 && !paths.isEmpty()) host_.OpenInMainWindow(paths.first());
    for (const QString& path : paths) list_->Add(path);
    UpdateOutputNames();
}

void TBatchForm::UpdateOutputNames() {
    const int index = ComboBox1->currentIndex();
    host_.State().settings.BatchFormatIndex = index;
    AdvancedBtn->setEnabled(ParameterPage(index).has_value());
    const auto& formats = batchengine::OutputFormats();
    if (index >= 0 && index < int(formats.size()))
        list_->SetOutputNames(QString::fromUtf8(formats[size_t(index)].extension));
}

void TBatchForm::ComboBox1Change(int index) {
    if (ComboBox1->currentIndex() != index) ComboBox1->setCurrentIndex(index);
    UpdateOutputNames();
}

void TBatchForm::RemoveBtnClick() {
    QList<int> rows;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows())
        rows.append(index.row());
    list_->RemoveRows(rows);
    host_.State().BatchConverted = list_->AnyConverted();
    UpdateOutputNames();
}

void TBatchForm::ClearBtnClick() {
    list_->Clear();
    host_.State().BatchConverted = false;
}

void TBatchForm::ShowFolder() {
    const QString folder = Q(host_.State().settings.BatchPath);
    Label2->setText(folder);
    Label2->setToolTip(folder);
}

void TBatchForm::BrowseBtnClick() {
    std::string& path = host_.State().settings.BatchPath;
    QFileDialog dialog(this, QStringLiteral("Choose the folder:"));
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (const QString current = Q(path); !current.isEmpty() && QFileInfo(current).isDir())
        dialog.setDirectory(current);
    if (dialog.exec() == QDialog::Accepted) {
        // A folder with no place in the file system has no path to keep.
        const QList<QUrl> urls = dialog.selectedUrls();
        path = urls.isEmpty() ? std::string() : urls.first().toLocalFile().toStdString();
    }
    ShowFolder();
}

void TBatchForm::AdvancedBtnClick() {
    const auto page = ParameterPage(ComboBox1->currentIndex());
    if (!page) return;
    TImageIO& io = host_.ImageIO1();
    const QString file = QString::fromLatin1(kParametersFile);
    // A missing file is no error: the dialog starts from the parameters in use.
    if (QFileInfo::exists(file)) {
        try {
            io.Params.LoadFromFile(kParametersFile);
        } catch (const std::exception& e) {
            app::ShowError(this, Q(e.what()));
        }
    }
    DoPreviews(io, {*page}, this);
    // Kept whether the dialog was accepted or not, so the next run and the next
    // session start from what the component holds now.
    try {
        io.Params.SaveToFile(kParametersFile);
    } catch (const std::exception& e) {
        app::ShowError(this, Q(e.what()));
    }
}

void TBatchForm::ViewBtnClick() {
    host_.ShowOptions();
}

void TBatchForm::ExitBtnClick() {
    app::AppState& state = host_.State();
    if (state.BatchConverted) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                        QStringLiteral("Would you like to remove all converted files from list?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() == QMessageBox::Yes) {
            list_->RemoveConverted();
            state.BatchConverted = false;
        }
    }
    hide();
}

}  // namespace tovrin
