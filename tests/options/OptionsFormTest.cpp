// The Options window headless: loading, typing, the arrows, OK and Cancel, with
// the message boxes answered by the modal driver.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "AppInfo.h"
#include "FontResolver.h"
#include "ModalDriver.h"
#include "OptionsForm.h"

namespace tovrin {
namespace {

using test::ModalDriver;

const std::string kErrorTitle = QString::fromUtf8(app::kAppTitle).trimmed().toStdString();

class OptionsFormTest : public ::testing::Test {
protected:
    OptionsFormTest() {
        view.ViewWidth = 640;
        view.ViewHeight = 480;
    }

    template <class T> T* Find(const char* name) {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Width() { return Find<QLineEdit>("EditWidth"); }
    QLineEdit* Height() { return Find<QLineEdit>("EditHeight"); }
    QComboBox* Box(const char* name) { return Find<QComboBox>(name); }
    QCheckBox* Check(const char* name) { return Find<QCheckBox>(name); }
    QRadioButton* Radio(int index) {
        const auto radios = Find<QGroupBox>("RadioGroup1")->findChildren<QRadioButton*>();
        return radios.value(index);
    }
    int CheckedRadio() {
        const auto radios = Find<QGroupBox>("RadioGroup1")->findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked()) return i;
        return -1;
    }

    // Replaces a field's text the way a user does: select all, then type.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ClickOk() { QTest::mouseClick(Find<QPushButton>("OptionsOk"), Qt::LeftButton); }

    void ShowInMode4() {
        settings.SizeMode = 4;
        settings.TargetWidth = 900;
        settings.TargetHeight = 600;
        view.AspectRatio = 1.5f;
        form.show();
    }

    // Everything the controls show but the font list.
    struct Shown {
        int radio, sizeMode;
        QString width, height;
        bool widthEnabled, heightEnabled, aspect, aspectEnabled, show;
        QString dpx, dpy;
        int extents;
        bool operator==(const Shown&) const = default;
    };
    Shown Snapshot() {
        return {CheckedRadio(),
                Box("BoxSize")->currentIndex(),
                Width()->text(),
                Height()->text(),
                Width()->isEnabled(),
                Height()->isEnabled(),
                Check("CheckBox1")->isChecked(),
                Check("CheckBox1")->isEnabled(),
                Check("Show")->isChecked(),
                Find<QLineEdit>("EditDpx")->text(),
                Find<QLineEdit>("EditDpy")->text(),
                Box("BoxExtents")->currentIndex()};
    }

    ProgramSettings settings;
    render::ViewTransform view;
    char separator = '.';
    TOptionsForm form{settings, view, [this] { return separator; }};
    ModalDriver modals;
};

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

TEST_F(OptionsFormTest, FirstUseShowsTheDefaults) {
    form.show();
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_GE(form.width(), 385);
    EXPECT_GE(form.height(), 357);

    EXPECT_EQ(Radio(CheckedRadio())->text(), "Color");
    EXPECT_EQ(Items(Box("BoxSize")), QStringList({"Use program window", "Use width", "Use height",
                                                  "Use width or height", "Use width and height"}));
    EXPECT_EQ(Box("BoxSize")->currentText(), "Use program window");
    EXPECT_EQ(Width()->text(), "640");
    EXPECT_EQ(Height()->text(), "480");
    EXPECT_FALSE(Width()->isEnabled());
    EXPECT_FALSE(Height()->isEnabled());
    EXPECT_TRUE(Check("CheckBox1")->isChecked());
    EXPECT_FALSE(Check("CheckBox1")->isEnabled());

    QComboBox* font = Box("ComboBoxFont");
    const std::vector<std::string> families = render::InstalledFontFamilies();
    ASSERT_EQ(font->count(), int(families.size()) + 1);
    EXPECT_EQ(font->itemText(0), "Default");
    if (std::find(families.begin(), families.end(), "Arial") != families.end()) {
        EXPECT_EQ(font->currentText(), "Arial");
    } else {
        EXPECT_EQ(font->currentIndex(), -1);
        EXPECT_EQ(font->placeholderText(), "Arial (not installed)");
    }

    EXPECT_TRUE(Check("Show")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("EditDpx")->text(), "96");
    EXPECT_EQ(Find<QLineEdit>("EditDpy")->text(), "96");
    EXPECT_EQ(Items(Box("BoxExtents")), QStringList({"From file header", "From entities data",
                                                     "MAXimum value", "MINimum value"}));
    EXPECT_EQ(Box("BoxExtents")->currentText(), "From entities data");
    EXPECT_TRUE(modals.Seen.empty());
}

TEST_F(OptionsFormTest, Mode4TypingKeepsTheProportion) {
    ShowInMode4();
    Type(Width(), "301");
    EXPECT_EQ(Height()->text(), "201");
    EXPECT_EQ(Width()->text(), "301");  // the height it set is not a change of its own
    Type(Height(), "3");
    EXPECT_EQ(Width()->text(), "5");
    EXPECT_TRUE(modals.Seen.empty());
}

TEST_F(OptionsFormTest, Mode4LoadingLetsTheStoredHeightWin) {
    settings.TargetWidth = 800;  // 600 × 1.5 would be 900
    ShowInMode4();
    EXPECT_EQ(Width()->text(), "900");
    EXPECT_EQ(Height()->text(), "600");
}

TEST_F(OptionsFormTest, Modes0To3TypingChangesNothingElse) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        settings.SizeMode = mode;
        view.AspectRatio = 1.5f;
        form.show();
        const QString width = Width()->text();
        const QString height = Height()->text();
        Type(Width(), "123");
        EXPECT_EQ(Height()->text(), height);
        Type(Height(), "45");
        EXPECT_EQ(Width()->text(), Width()->isEnabled() ? QString("123") : width);
        form.reject();
    }
    EXPECT_TRUE(modals.Seen.empty());
}

TEST_F(OptionsFormTest, OkWithWidth0StoresRatio1) {
    settings.SizeMode = 3;
    form.show();
    Type(Width(), "0");
    Type(Height(), "600");
    ClickOk();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings.TargetWidth, 0);
    EXPECT_EQ(view.AspectRatio, 1.0f);
}

TEST_F(OptionsFormTest, OkStopsAtABadFieldAndStillCloses) {
    form.show();
    QTest::mouseClick(Radio(0), Qt::LeftButton);
    Box("BoxSize")->setCurrentIndex(3);
    Type(Width(), "1024");
    Type(Height(), "abc");
    QTest::mouseClick(Check("Show"), Qt::LeftButton);
    Type(Find<QLineEdit>("EditDpx"), "300");
    modals.ExpectAccept();
    ClickOk();
    EXPECT_EQ(modals.Seen,
              std::vector<std::string>{kErrorTitle + "|'abc' is not a valid integer value"});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings.ColorMode, 0);
    EXPECT_EQ(settings.SizeMode, 3);
    EXPECT_EQ(settings.TargetWidth, 1024);
    EXPECT_EQ(settings.TargetHeight, 600);
    EXPECT_TRUE(settings.ShowOptionsOnOpen);
    EXPECT_EQ(settings.DpiX, 96);
    EXPECT_EQ(view.AspectRatio, 1.0f);
}

TEST_F(OptionsFormTest, Height0IsRefusedWhereTheModeUsesIt) {
    struct Case {
        int mode;
        bool refused;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.mode);
        settings.SizeMode = c.mode;
        settings.TargetHeight = 0;
        view.AspectRatio = 2.0f;
        const ProgramSettings before = settings;
        form.show();
        EXPECT_EQ(Height()->text(), "0");
        modals.Seen.clear();
        if (c.refused) modals.ExpectAccept();
        ClickOk();
        if (c.refused) {
            ASSERT_EQ(modals.Seen.size(), 1u);
            EXPECT_EQ(modals.Seen[0].rfind("Warning|A height of 0 pixels", 0), 0u)
                << modals.Seen[0];
            EXPECT_TRUE(form.isVisible());
            // The edit hands its focus to its up-down box.
            EXPECT_EQ(form.focusWidget(), Find<QAbstractSpinBox>("UpDown2"));
            EXPECT_EQ(settings, before);
            EXPECT_EQ(view.AspectRatio, 2.0f);
            form.reject();
        } else {
            EXPECT_TRUE(modals.Seen.empty());
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(view.AspectRatio, 1.0f);
        }
    }
}

TEST_F(OptionsFormTest, CommaIsAFractionForTheRuleButNoWholeNumberOnOk) {
    separator = ',';
    ShowInMode4();
    Type(Width(), "301,5");
    EXPECT_EQ(Height()->text(), "201");
    EXPECT_TRUE(modals.Seen.empty());
    modals.ExpectAccept();
    ClickOk();
    EXPECT_EQ(modals.Seen,
              std::vector<std::string>{kErrorTitle + "|'301,5' is not a valid integer value"});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings.TargetWidth, 900);
}

TEST_F(OptionsFormTest, ANonNumberInMode4IsReported) {
    ShowInMode4();
    modals.ExpectAccept();
    Type(Width(), "x");
    modals.ExpectAccept();
    Width()->clear();
    EXPECT_EQ(modals.Seen,
              (std::vector<std::string>{kErrorTitle + "|'x' is not a valid floating point value",
                                        kErrorTitle + "|'' is not a valid floating point value"}));
    EXPECT_EQ(Height()->text(), "600");
    EXPECT_TRUE(form.isVisible());
}

TEST_F(OptionsFormTest, CancelStoresNothingAndTheNextShowingReloads) {
    form.show();
    const Shown first = Snapshot();
    QComboBox* font = Box("ComboBoxFont");
    const int picked = font->currentIndex() == 0 ? 1 : 0;
    ASSERT_LT(picked, font->count());

    QTest::mouseClick(Radio(0), Qt::LeftButton);
    Box("BoxSize")->setCurrentIndex(4);
    QTest::mouseClick(Check("CheckBox1"), Qt::LeftButton);
    Type(Width(), "1234");
    Type(Height(), "567");
    font->setCurrentIndex(picked);
    QTest::mouseClick(Check("Show"), Qt::LeftButton);
    Type(Find<QLineEdit>("EditDpx"), "300");
    Type(Find<QLineEdit>("EditDpy"), "200");
    Box("BoxExtents")->setCurrentIndex(3);
    ASSERT_FALSE(Snapshot() == first);

    const ProgramSettings before = settings;
    QTest::mouseClick(Find<QPushButton>("OptionsCancel"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(settings, before);
    EXPECT_EQ(view.AspectRatio, 1.0f);

    form.show();
    EXPECT_TRUE(Snapshot() == first);
    EXPECT_EQ(font->currentIndex(), picked);
    EXPECT_TRUE(modals.Seen.empty());
}

TEST_F(OptionsFormTest, AFontNotInstalledIsNotSelectedAndKeptOnOk) {
    settings.FontName = "No Such Face 7c1f";
    form.show();
    QComboBox* font = Box("ComboBoxFont");
    EXPECT_EQ(font->currentIndex(), -1);
    EXPECT_EQ(font->placeholderText(), "No Such Face 7c1f (not installed)");
    ClickOk();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings.FontName, "No Such Face 7c1f");
}

TEST_F(OptionsFormTest, ArrowsStepByOneWithinTheRange) {
    // A locale that groups thousands: the arrows must still write plain digits.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    settings.SizeMode = 3;
    form.show();
    auto* upDown = Find<QAbstractSpinBox>("UpDown1");
    struct Case {
        const char* text;
        Qt::Key key;
        const char* expected;
    };
    const Case cases[] = {
        {"5", Qt::Key_Up, "6"},           {"5", Qt::Key_Down, "4"},
        {"999", Qt::Key_Up, "1000"},      {"1000", Qt::Key_Up, "1000"},
        {"-1000", Qt::Key_Down, "-1000"}, {"1920", Qt::Key_Up, "1920"},
        {"1920", Qt::Key_Down, "1919"},   {"abc", Qt::Key_Up, "abc"},
        {"abc", Qt::Key_Down, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.key == Qt::Key_Up ? " up" : " down"));
        Width()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(upDown, c.key);
        EXPECT_EQ(Width()->text(), c.expected);
        EXPECT_EQ(Height()->text(), "600");  // mode 3: no proportion
    }
    QLocale::setDefault(previous);
}

TEST_F(OptionsFormTest, AnArrowClickIsAChangeOfItsField) {
    ShowInMode4();
    QTest::keyClick(Find<QAbstractSpinBox>("UpDown1"), Qt::Key_Up);
    EXPECT_EQ(Width()->text(), "901");
    EXPECT_EQ(Height()->text(), "601");  // 600.67

    // The mouse on the height's up arrow.
    auto* upDown = Find<QAbstractSpinBox>("UpDown2");
    QStyleOptionSpinBox opt;
    opt.initFrom(upDown);
    opt.rect = upDown->rect();
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                      QStyle::SC_SpinBoxEditField;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up =
        upDown->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, upDown);
    ASSERT_TRUE(up.isValid());
    QTest::mouseClick(upDown, Qt::LeftButton, {}, up.center());
    EXPECT_EQ(Height()->text(), "602");
    EXPECT_EQ(Width()->text(), "903");
}

TEST_F(OptionsFormTest, ShowModalLoadsAndReturnsTheModalResult) {
    settings.SizeMode = 1;
    modals.Expect([this](QWidget* w) {
        EXPECT_EQ(w, &form);
        EXPECT_EQ(Width()->text(), "800");
        Type(Width(), "1000");
        ClickOk();
    });
    EXPECT_EQ(form.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(settings.TargetWidth, 1000);

    settings.TargetWidth = 640;
    modals.Expect([this](QWidget*) {
        EXPECT_EQ(Width()->text(), "640");
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(form.ShowModal(), QDialog::Rejected);
    EXPECT_TRUE(modals.Unexpected.empty());
}

}  // namespace
}  // namespace tovrin
