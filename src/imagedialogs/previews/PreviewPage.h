#pragma once
// One page of the "Parameters Preview" dialog: the controls of one format.
//
// A page works on its own copy of the parameter set, loaded when the dialog
// opens; every control writes its value into that copy as soon as it changes,
// so the copy is what a preview encodes and what OK hands back, and the
// widgets hold no state of their own. Controls are named after the format and
// the value they edit ("JPEG_Quality", "TIFF_Photometric", "PNG_Colors"); the
// read-outs are "<FORMAT>_OriginalSize" and "<FORMAT>_CompressedSize".

#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "IOParams.h"
#include "IOPreviews.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tovrin::previews {

class TColorButton;

class TPreviewPage : public QWidget {
    Q_OBJECT
public:
    // Builds the controls of `page` and loads them from `values`.
    TPreviewPage(TPreviewParams page, const TIOParamsVals& values, QWidget* parent = nullptr);

    TPreviewParams Page() const { return page_; }
    // The values as the controls show them.
    const TIOParamsVals& Values() const { return values_; }

    // The "Colors" box (null on the JPEG page).
    QComboBox* ColorsBox() const { return colors_; }
    void SetOriginalSize(const QString& text);
    void SetCompressedSize(const QString& text, const QString& toolTip = {});
    QString CompressedSize() const;

signals:
    // The user changed a value (not sent while the page loads its controls).
    void Changed();

private:
    // The page has up to three columns: the format's own controls in one or
    // two, and the colours and size read-outs in the last.
    enum Column { kMain, kSecond, kSummary, kColumns };

    using IntGet = std::function<int(const TIOParamsVals&)>;
    using IntSet = std::function<void(TIOParamsVals&, int)>;

    void BuildJpeg();
    void BuildTiff();
    void BuildGif();
    void BuildBmp();
    void BuildPcx();
    void BuildPng();
    void BuildTga();

    QComboBox* AddChoice(Column column, const char* name, const char* label,
                         std::initializer_list<const char*> items, IntGet get, IntSet set);
    QSpinBox* AddNumber(Column column, const char* name, const char* label, int min, int max,
                        IntGet get, IntSet set, const char* suffix = nullptr);
    QCheckBox* AddCheck(Column column, const char* name, const char* caption,
                        std::function<bool(const TIOParamsVals&)> get,
                        std::function<void(TIOParamsVals&, bool)> set);
    QLineEdit* AddText(Column column, const char* name, const char* label,
                       std::string TIOParamsVals::*field);
    TColorButton* AddColor(Column column, const char* name, const char* label,
                           Rgb TIOParamsVals::*field);
    void AddColors();
    void AddReadOuts();
    void AddRow(Column column, const char* label, QWidget* field);

    // The TIFF page's photometric rule, after the user chose a photometric.
    void ApplyTiffPhotometric();

    QString Name(const char* what) const;
    // Runs `change` on the values and tells the dialog, unless the page is
    // filling its controls.
    void Edit(const std::function<void(TIOParamsVals&)>& change);
    void LoadControls();

    TPreviewParams page_;
    TIOParamsVals values_;
    QFormLayout* columns_[kColumns] = {};
    std::vector<std::function<void()>> loaders_;
    bool loading_ = false;

    QComboBox* colors_ = nullptr;
    QLabel* originalSize_ = nullptr;
    QLabel* compressedSize_ = nullptr;
};

}  // namespace tovrin::previews
