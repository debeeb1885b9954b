// tovrindxf-view FILE: the image view on its own, for trying it by hand.
// Raster files are read through TImageIO; ".dxf" files are loaded and rendered
// by the core.
//
// Keys: + / - zoom in / out (x2, x0.5), F fit, 1 100 %, S scroll mode, Z zoom
// mode, Ctrl+0..6 filter (None, Triangle, Hermite, Bell, BSpline, Lanczos3, Mitchell).

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <exception>
#include <string>

#include "Drawing.h"
#include "ImageIO.h"
#include "ImageView.h"
#include "ProgramSettings.h"
#include "RenderDrawing.h"
#include "ViewCursors.h"

using namespace tovrin;

namespace {

const char* const kFilterCaptions[] = {"None",    "Triangle", "Hermite", "Bell",
                                       "BSpline", "Lanczos3", "Mitchell"};

class DemoWindow : public QMainWindow {
public:
    explicit DemoWindow(int renderWidth) : renderWidth_(renderWidth) {
        view_ = new TImageView(this);
        view_->SetScrollBars(ssBoth);
        setCentralWidget(view_);
        resize(1000, 760);

        QToolBar* tb = addToolBar(QStringLiteral("View"));
        tb->addAction(QStringLiteral("Zoom in (+)"), QKeySequence(Qt::Key_Plus), this,
                      [this] { SetZoom(view_->Zoom() * 2); });
        tb->addAction(QStringLiteral("Zoom out (-)"), QKeySequence(Qt::Key_Minus), this,
                      [this] { SetZoom(view_->Zoom() * 0.5); });
        tb->addAction(QStringLiteral("Fit (F)"), QKeySequence(Qt::Key_F), this,
                      [this] { view_->Fit(); UpdateStatus(); });
        tb->addAction(QStringLiteral("100 % (1)"), QKeySequence(Qt::Key_1), this,
                      [this] { SetZoom(100); });
        tb->addSeparator();
        scrollAction_ = tb->addAction(QStringLiteral("Scroll (S)"), QKeySequence(Qt::Key_S), this,
                                      [this] { ScrollMode(); });
        zoomAction_ = tb->addAction(QStringLiteral("Zoom (Z)"), QKeySequence(Qt::Key_Z), this,
                                    [this] { ZoomMode(); });
        scrollAction_->setCheckable(true);
        zoomAction_->setCheckable(true);
        tb->addSeparator();
        tb->addWidget(new QLabel(QStringLiteral(" Filter: ")));
        filterBox_ = new QComboBox;
        for (const char* c : kFilterCaptions) filterBox_->addItem(QString::fromLatin1(c));
        filterBox_->setFocusPolicy(Qt::NoFocus);
        tb->addWidget(filterBox_);
        connect(filterBox_, &QComboBox::currentIndexChanged, this,
                [this](int i) { view_->SetZoomFilter(TResampleFilter(i)); });
        for (int i = 0; i <= 6; ++i) {
            auto* a = new QAction(this);
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)));
            connect(a, &QAction::triggered, this, [this, i] { filterBox_->setCurrentIndex(i); });
            addAction(a);
        }

        sizeLabel_ = new QLabel;
        zoomLabel_ = new QLabel;
        posLabel_ = new QLabel;
        for (QLabel* l : {sizeLabel_, zoomLabel_, posLabel_}) {
            l->setMinimumWidth(160);
            statusBar()->addWidget(l);
        }

        view_->OnViewChange = [this](TImageView*, int) { UpdateStatus(); };
        view_->OnMouseMove = [this](TImageView* v, Qt::MouseButtons, Qt::KeyboardModifiers,
                                    int x, int y) {
            posX_ = v->XScr2Bmp(x);
            posY_ = v->YScr2Bmp(y);
            UpdateStatus();
        };
        // In zoom mode the right button shows the zoom-out cursor while held.
        view_->OnMouseDown = [this](TImageView* v, Qt::MouseButtons b, Qt::KeyboardModifiers,
                                    int, int) {
            if (zoomMode_ && b == Qt::RightButton) v->SetCursor(view::kCursorZoomOut);
        };
        view_->OnMouseUp = [this](TImageView* v, Qt::MouseButtons b, Qt::KeyboardModifiers, int,
                                  int) {
            if (zoomMode_ && b == Qt::RightButton) v->SetCursor(view::kCursorZoomIn);
        };
        ScrollMode();
    }

    bool Open(const QString& file) {
        const std::string name = file.toStdString();
        try {
            if (LowerExtension(name) == ".dxf") {
                dxf::Drawing drawing;
                dxf::LoadDrawing(drawing, name);
                ProgramSettings settings;
                if (renderWidth_ > 0) {
                    settings.SizeMode = 1;
                    settings.TargetWidth = renderWidth_;
                }
                render::RenderState state;
                render::RenderDrawing(drawing, settings, state, view_->Bitmap(), view_->width(),
                                      view_->height());
            } else {
                TImageIO io;
                io.AttachBitmap(&view_->Bitmap());
                io.LoadFromFile(name);
            }
        } catch (const std::exception& e) {
            QMessageBox::warning(this, QStringLiteral("Warning"), QString::fromStdString(e.what()));
            return false;
        }
        setWindowTitle(QStringLiteral("tovrindxf-view - ") + file);
        view_->SetZoom(100);
        view_->Update();
        UpdateStatus();
        return true;
    }

    TImageView* View() const { return view_; }

private:
    void SetZoom(double z) {
        view_->SetZoom(z);
        UpdateStatus();
    }
    void ScrollMode() {
        zoomMode_ = false;
        scrollAction_->setChecked(true);
        zoomAction_->setChecked(false);
        view_->SetCursor(view::kCursorPan);
        view_->SetMouseInteract({miScroll});
    }
    void ZoomMode() {
        zoomMode_ = true;
        scrollAction_->setChecked(false);
        zoomAction_->setChecked(true);
        view_->SetCursor(view::kCursorZoomIn);
        view_->SetMouseInteract({miZoom, miSelectZoom});
    }
    void UpdateStatus() {
        const Bitmap& b = view_->Bitmap();
        sizeLabel_->setText(QStringLiteral("Size: %1 x %2").arg(b.width()).arg(b.height()));
        zoomLabel_->setText(QStringLiteral("Zoom: %1 %").arg(std::lround(view_->Zoom())));
        posLabel_->setText(QStringLiteral("Position: %1 x %2").arg(posX_).arg(posY_));
    }

    TImageView* view_ = nullptr;
    QAction* scrollAction_ = nullptr;
    QAction* zoomAction_ = nullptr;
    QComboBox* filterBox_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* posLabel_ = nullptr;
    bool zoomMode_ = false;
    int renderWidth_ = 0;
    int posX_ = 0, posY_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString file;
    int renderWidth = 0;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--width") && i + 1 < args.size()) renderWidth = args[++i].toInt();
        else file = args[i];
    }
    if (file.isEmpty()) {
        fprintf(stderr, "usage: tovrindxf-view [--width PIXELS] FILE\n"
                        "  FILE: a raster picture, or a .dxf drawing rendered by the core\n"
                        "  --width: render a drawing this many pixels wide (default: the window)\n");
        return 2;
    }
    TImageIO::InstallGifEncoder();
    view::InstallViewCursors();
    DemoWindow w(renderWidth);
    w.show();
    if (!w.Open(file)) return 1;
    return app.exec();
}
