// The main window's file commands around the picture: Open with its preview,
// Save through the picture save dialog, Print on a printer page (or a PDF file),
// and files dropped on the window.

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <stdexcept>

#include "AppInfo.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "DrawForm.h"
#include "FileReceiver.h"
#include "ImageView.h"
#include "Messages.h"
#include "OpenImageDialog.h"
#include "PaintPage.h"
#include "SaveImageDialog.h"

namespace tovrin {

namespace {

// The open dialog's filter: description and patterns, in the order offered.
QList<TFilterEntry> OpenFilterEntries() {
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
    };
}

// `name` with its extension (from the last "." of the file name) replaced.
QString WithExtension(const QString& name, const QString& extension) {
    const QFileInfo info(name);
    const QString file = info.fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? file : file.left(dot);
    const QString dir = info.path();
    return (dir.isEmpty() || dir == QLatin1String(".") ? QString() : dir + QLatin1Char('/')) + base +
           extension;
}

// The extension of a file name with its dot, from the last "."; "" when none.
QString ExtensionOf(const QString& name) {
    const QString file = QFileInfo(name).fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot);
}

}  // namespace

TOpenImageDialog* TDrawForm::OpenDialog1() {
    if (!openDialog_) {
        openDialog_ = new TOpenImageDialog(this, QStringLiteral("Open"));
        openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        openDialog_->SetFilterEntries(OpenFilterEntries());
    }
    return openDialog_;
}

TSaveImageDialog* TDrawForm::SaveImageDialog1() {
    if (!saveDialog_) {
        saveDialog_ = new TSaveImageDialog(this, QStringLiteral("Save"));
        saveDialog_->setObjectName(QStringLiteral("SaveImageDialog1"));
        saveDialog_->SetFilterEntries(SaveImageFilterEntries());
        saveDialog_->SetImageIO(&imageIO_);
    }
    return saveDialog_;
}

void TDrawForm::Open1Click() {
    TOpenImageDialog* dialog = OpenDialog1();
    const int result = dialog->exec();
    // The name field's completion list can outlive the dialog on some window
    // systems; it must not hang over the window during the load.
    if (auto* completer = dialog->findChild<QCompleter*>(); completer && completer->popup())
        completer->popup()->hide();
    if (result != QDialog::Accepted) return;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return;
    // Let the area under the closed dialog repaint before the load starts.
    QCoreApplication::processEvents();
    LoadDrawing(files.first());
    SetModeCursor();
}

void TDrawForm::Save1Click() {
    TSaveImageDialog* dialog = SaveImageDialog1();
    const ProgramSettings& s = state_.settings;
    const QString extension = QString::fromStdString(s.SaveExtension);
    dialog->SetDefaultExtension(extension);
    dialog->SetFileName(WithExtension(QString::fromStdString(state_.CurrentFileName), extension));
    dialog->SetFilterIndex(s.SaveFilterIndex);
    imageIO_.Params.DpiX = s.DpiX;
    imageIO_.Params.DpiY = s.DpiY;
    if (!dialog->Execute()) return;

    const QString name = dialog->FileName();
    const int filterIndex = dialog->FilterIndex();
    SaveViewPicture(name);
    // Only a save that wrote its file changes what the next one proposes.
    state_.settings.SaveFilterIndex = filterIndex;
    state_.settings.SaveExtension = ExtensionOf(name).toStdString();
}

void TDrawForm::SaveViewPicture(const QString& name) {
    const std::string file = name.toStdString();
    QPointer<QProgressBar> bar = progressBar_;
    imageIO_.OnProgress = [bar](int percent) {
        QMetaObject::invokeMethod(
            bar, [bar, percent] { if (bar) bar->setValue(percent); }, Qt::QueuedConnection);
    };
    struct Reset {
        TDrawForm* form;
        ~Reset() {
            form->imageIO_.OnProgress = nullptr;
            form->SetProgress(0);
        }
    } reset{this};
    // The view keeps painting from the same bitmap meanwhile; both only read it.
    Background([this, &file] { imageIO_.SaveToFile(file); });
    if (imageIO_.Aborting)
        throw std::runtime_error("Nothing was saved to " + file + ": \"" + ExtensionOf(name).toStdString() +
                                 "\" is not a picture format this program writes. Choose a file type "
                                 "in the dialog, or a name ending in one of its extensions.");
}

void TDrawForm::Print1Click() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(state_.CurrentFileName));
    // With no printer set up, the dialog offers printing to a PDF file: propose
    // the drawing's own name beside it.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && !state_.CurrentFileName.empty())
        printer.setOutputFileName(WithExtension(QString::fromStdString(state_.CurrentFileName),
                                                QStringLiteral(".pdf")));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTo(printer);
}

void TDrawForm::PrintTo(QPrinter& printer) {
    printer.setDocName(QString::fromStdString(state_.CurrentFileName));
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw std::runtime_error("The printer could not be started (" + target.toStdString() + ").");
    }
    // The page's printable area in printer pixels; the drawing's window fills it
    // along its tighter side. The screen's scale, picture and status bar stay.
    const int pageWidth = painter.device()->width();
    const int pageHeight = painter.device()->height();
    vector::PaintPage(painter, pageWidth, pageHeight, state_.drawing, state_.settings, state_.render.window);
    if (!painter.end()) throw std::runtime_error("The page could not be finished.");
}

void TDrawForm::CreateFileReceiver() {
    fileReceiver_ = new TFileReceiver(this);
    fileReceiver_->setObjectName(QStringLiteral("FileReceiver1"));
    fileReceiver_->OnOpenFile = [this](TFileReceiver*, const QString& file) {
        app::RunCommand(this, [this, &file] { LoadDrawing(file); });
    };
    fileReceiver_->OnLinkError = [this](TFileReceiver*, const QString&, const QString& message) {
        app::ShowError(this, message);
    };
    // A drop waits while a drawing loads or a dialog is open.
    fileReceiver_->Busy = [] { return app::BackgroundWorkRunning() || QApplication::activeModalWidget(); };
}

}  // namespace tovrin
