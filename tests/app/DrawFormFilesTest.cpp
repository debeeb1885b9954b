// The main window's Save, Print and dropped files, driven as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <memory>

#include "AppInfo.h"
#include "DrawForm.h"
#include "ImageView.h"
#include "IniFile.h"
#include "ModalDriver.h"
#include "SaveImageDialog.h"
#include "TempDir.h"

using namespace tovrin;
using tovrin::test::ModalDriver;

namespace {

const QString kTitle = QString::fromUtf8(app::kAppTitle);

// Entities from (0, 0) to (100, 50): with the margin, a window twice as wide as
// high. Nothing the reader passes over, so no notice follows a load.
const char* const kPlan =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
    "0\nLINE\n8\n0\n10\n0\n20\n50\n11\n100\n21\n0\n"
    "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n10\n"
    "0\nENDSEC\n0\nEOF\n";

class DrawFormFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IniFile settings(ini);
        settings.WriteString("Options", "Show", "0");
        settings.WriteString("Options", "Size", "1");
        settings.WriteString("Options", "Width", "400");
    }
    std::unique_ptr<TDrawForm> MakeForm() {
        auto form = std::make_unique<TDrawForm>(ini, QString());
        form->CreateDialogs();
        form->resize(900, 700);
        return form;
    }
    QString Write(const std::string& name, const std::string& text = kPlan) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return QString::fromStdString(dir / name);
    }
    static QString Panel(TDrawForm& f, int i) {
        return f.findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->text();
    }

    test::TempDir dir;
    std::string ini = dir / "tovrindxf.INI";
};

TEST_F(DrawFormFilesTest, SaveProposesTheDrawingsNameAndRemembersTheChosenType) {
    const QString plan = Write("plan.dxf");
    {
        auto f = MakeForm();
        f->LoadDrawing(plan);
        ModalDriver modals;
        QString proposed;
        int index = 0;
        modals.Expect([&](QWidget* w) {
            auto* d = qobject_cast<TSaveImageDialog*>(w);
            if (!d) return;
            proposed = d->TypedName();
            index = d->FilterIndex();
            d->SetFilterIndex(4);  // "Portable Network Graphics (PNG)": the name follows
            ModalDriver::Close(w, true);
        });
        f->Save1Click();
        EXPECT_TRUE(modals.Unexpected.empty()) << modals.Unexpected.front();
        // First save: the drawing's name with ".jpg", the JPEG entry.
        EXPECT_EQ(proposed, "plan.jpg");
        EXPECT_EQ(index, 1);
        std::ifstream png(dir / "plan.png", std::ios::binary);
        char magic[4] = {};
        png.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG");
        EXPECT_EQ(f->State().settings.SaveFilterIndex, 4);
        EXPECT_EQ(f->State().settings.SaveExtension, ".png");
        f->close();
    }
    // After a restart the next save proposes the PNG entry and ".png"; a cancelled
    // save changes nothing.
    auto f = MakeForm();
    f->LoadDrawing(plan);
    ModalDriver modals;
    QString proposed;
    int index = 0;
    modals.Expect([&](QWidget* w) {
        if (auto* d = qobject_cast<TSaveImageDialog*>(w)) {
            proposed = d->TypedName();
            index = d->FilterIndex();
            d->SetFilterIndex(2);
        }
        ModalDriver::Close(w, false);
    });
    f->Save1Click();
    EXPECT_EQ(proposed, "plan.png");
    EXPECT_EQ(index, 4);
    EXPECT_EQ(f->State().settings.SaveFilterIndex, 4);
    EXPECT_EQ(f->State().settings.SaveExtension, ".png");
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.tif"));
}

TEST_F(DrawFormFilesTest, SavingToAnUnknownTypeWritesNothingAndSaysSo) {
    auto f = MakeForm();
    f->LoadDrawing(Write("plan.dxf"));
    EXPECT_THROW(f->SaveViewPicture(QString::fromStdString(dir / "plan.xyz")), std::exception);
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.xyz"));
}

// The PDF's first page rasterised at `dpi`, or a null image without pdftoppm.
QImage RasterisePdf(const QString& pdf, int dpi) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) return {};
    const QString prefix = pdf + QStringLiteral(".page");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

TEST_F(DrawFormFilesTest, PrintingFitsThePageAndLeavesTheScreenAlone) {
    auto f = MakeForm();
    f->LoadDrawing(Write("plan.dxf"));
    const render::RenderState before = f->State().render;
    const Bitmap picture = f->ImageView1()->Bitmap();
    const QString size = Panel(*f, 0);

    // An 8 × 11 inch page at 600 dpi: 4800 × 6600 printer pixels, no margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(dir / "page.pdf");
    printer.setOutputFileName(pdf);
    printer.setResolution(600);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(8, 11), QPageSize::Inch), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    f->PrintTo(printer);

    EXPECT_EQ(f->State().render.view.ScaleX, before.view.ScaleX);
    EXPECT_EQ(f->State().render.view.ScaleY, before.view.ScaleY);
    EXPECT_EQ(f->State().render.window, before.window);
    EXPECT_TRUE(f->ImageView1()->Bitmap() == picture);
    EXPECT_EQ(Panel(*f, 0), size);
    ASSERT_TRUE(std::filesystem::exists(pdf.toStdString()));

    const QImage page = RasterisePdf(pdf, 20);  // 160 × 220 pixels
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(page.size(), QSize(160, 220));
    int left = page.width(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 240) {  // hairlines come out light grey
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // The lines run from 3 % to 97 % of the width (4.8 to 155.2 pixels); the
    // window, half as high as wide, takes the top 80 rows.
    EXPECT_LE(left, 6);
    EXPECT_GE(right, 153);
    EXPECT_GT(bottom, 72);
    EXPECT_LT(bottom, 80);
}

TEST_F(DrawFormFilesTest, DroppedFilesOpenOneAfterTheOtherAndTheLastStays) {
    auto f = MakeForm();
    f->show();
    const QStringList files = {Write("a.dxf"), Write("b.dxf"), Write("c.dxf")};
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.get(), &drop);
    QStringList titles;
    QObject::connect(f.get(), &QWidget::windowTitleChanged, [&](const QString& t) { titles << t; });
    QTRY_COMPARE(f->windowTitle(), kTitle + files[2]);
    EXPECT_EQ(titles, (QStringList{kTitle + files[0], kTitle + files[1], kTitle + files[2]}));
    EXPECT_EQ(f->ImageView1()->Bitmap().width(), 400);
}

}  // namespace
