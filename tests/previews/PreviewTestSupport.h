#pragma once
// Pictures and dialog helpers shared by the preview tests.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVariant>
#include <string>

#include "Bitmap.h"
#include "ColorButton.h"
#include "IOPreviewsForm.h"
#include "PreviewPage.h"

namespace tovrin::test {

// A picture with far more than 256 colours (so every palette writer has to
// reduce it), with white paper and black lines like a drawing.
inline Bitmap ColourfulPicture(int w, int h) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       Rgb{uint8_t(x * 255 / std::max(1, w - 1)),
                           uint8_t(y * 255 / std::max(1, h - 1)), uint8_t((x * 7 + y * 13) & 255)});
    for (int x = 0; x < w; ++x) b.setPixel(x, h / 2, Rgb{0, 0, 0});
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, Rgb{255, 255, 255});
    return b;
}

inline Bitmap MonoPicture(int w, int h) {
    Bitmap b(w, h, PixelFormat::Mono1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setBit(x, y, (x + y) % 3 != 0);
    return b;
}

inline QWidget* Control(QWidget* dialog, const char* name) {
    auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control named " << name;
    return w;
}

template <class T> T* ControlAs(QWidget* dialog, const char* name) {
    auto* w = qobject_cast<T*>(Control(dialog, name));
    EXPECT_NE(w, nullptr) << name << " is not of the expected kind";
    return w;
}

// What a control shows: a combo box its item index, a spin box its number, a
// check box its state, an edit its text, a colour button its colour.
inline QVariant ControlValue(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<previews::TColorButton*>(w)) {
        const Rgb c = b->Color();
        return QColor(c.r, c.g, c.b);
    }
    ADD_FAILURE() << "unknown control kind";
    return {};
}

// Changes a control the way a user would (an edit is typed into).
inline void SetControlValue(QWidget* w, const QVariant& v) {
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->setCurrentIndex(v.toInt());
    if (auto* s = qobject_cast<QSpinBox*>(w)) return s->setValue(v.toInt());
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->setChecked(v.toBool());
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->selectAll();
        e->del();
        QTest::keyClicks(e, v.toString());
        return;
    }
    if (auto* b = qobject_cast<previews::TColorButton*>(w)) {
        const QColor c = v.value<QColor>();
        return b->SetColor(Rgb{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())});
    }
    ADD_FAILURE() << "unknown control kind";
}

inline QStringList TabCaptions(QWidget* dialog) {
    auto* tabs = ControlAs<QTabWidget>(dialog, "PageControl");
    QStringList captions;
    for (int i = 0; tabs && i < tabs->count(); ++i) captions << tabs->tabText(i);
    return captions;
}

// Waits for the worker's outcome to reach the dialog. A generous limit only
// keeps a broken build from hanging; nothing depends on how long it takes.
inline bool WaitForPreview(const TfIOPreviews& dialog) {
    return QTest::qWaitFor([&] { return !dialog.PreviewBusy(); }, 60000);
}

inline std::string Text(QWidget* dialog, const char* name) {
    auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
    if (!w) return "<missing " + std::string(name) + ">";
    return w->property("text").toString().toStdString();
}

}  // namespace tovrin::test
