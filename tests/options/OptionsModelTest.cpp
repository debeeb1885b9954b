// The Options dialog's rules without a screen: rounding, number reading, the
// size-mode table, the proportion rule, the up-down arrows and the store on OK.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "OptionsModel.h"

namespace tovrin::options {
namespace {

TEST(RoundTest, HalvesRoundAwayFromZero) {
    struct Case {
        long double x, expected;
    };
    const Case cases[] = {{2.5L, 3},   {-2.5L, -3},   {2.4L, 2},        {0, 0},
                          {-0.4L, 0},  {0.5L, 1},     {-0.5L, -1},      {4.5L, 5},
                          {-4.5L, -5}, {1.49999L, 1}, {200.6666L, 201}, {1e15L + 0.5L, 1e15L + 1}};
    for (const Case& c : cases) EXPECT_EQ(R(c.x), c.expected) << double(c.x);
}

TEST(ParseDecimalTest, ReadsWithTheSeparatorInForce) {
    struct Case {
        const char* text;
        char separator;
        std::optional<long double> expected;
    };
    const Case cases[] = {
        {"301", '.', 301},
        {"1.5", '.', 1.5L},
        {"1,5", ',', 1.5L},
        {"1,5", '.', std::nullopt},  // the other separator is no separator
        {"1.5", ',', std::nullopt},
        {"1,000", '.', std::nullopt},  // nor a thousands separator
        {" 12 ", '.', 12},
        {"-3", '.', -3},
        {"+3", '.', 3},
        {".5", '.', 0.5L},
        {"5.", '.', 5},
        {"1e3", '.', 1000},
        {"2,5E-1", ',', 0.25L},
        {"1e-5000", '.', 0},  // too small to hold reads as 0
        {"", '.', std::nullopt},
        {" ", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"e3", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"1e+", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"12a", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"1e5000", '.', std::nullopt},  // too large does not convert
        {"1e99999999999999999999", '.', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.separator + "'");
        const auto v = ParseDecimal(c.text, c.separator);
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_EQ(*v, *c.expected);
        }
    }
}

TEST(ProportionTest, OtherFieldFollowsTheRatio) {
    struct Case {
        const char* what;
        SizeField changed;
        const char* text;
        float ratio;
        char separator;
        const char* otherText;
        const char* error;
    };
    const Case cases[] = {
        {"200.666 rounds up", SizeField::Width, "301", 1.5f, '.', "201", ""},
        {"4.5 rounds away from zero", SizeField::Height, "3", 1.5f, '.', "5", ""},
        {"negative halves round away", SizeField::Height, "-3", 1.5f, '.', "-5", ""},
        {"fractions with the comma in force", SizeField::Width, "301,5", 1.5f, ',', "201", ""},
        {"the comma is no separator under '.'", SizeField::Width, "301,5", 1.5f, '.', "",
         "'301,5' is not a valid floating point value"},
        {"letters", SizeField::Height, "abc", 1.5f, '.', "",
         "'abc' is not a valid floating point value"},
        {"an empty field", SizeField::Width, "", 1.5f, '.', "",
         "'' is not a valid floating point value"},
        // A drawing with no width (one vertical line) has a ratio of 0.
        {"width over a ratio of 0", SizeField::Width, "10", 0.0f, '.', "",
         "Floating point division by zero"},
        {"0 over a ratio of 0", SizeField::Width, "0", 0.0f, '.', "",
         "Invalid floating point operation"},
        {"height times a ratio of 0", SizeField::Height, "10", 0.0f, '.', "0", ""},
        {"beyond 64 bits", SizeField::Width, "1e30", 1.0f, '.', "",
         "Invalid floating point operation"},
        {"beyond extended range", SizeField::Height, "1e4930", 1e30f, '.', "",
         "Floating point overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Proportion p = ProportionalText(c.changed, c.text, c.ratio, c.separator);
        EXPECT_EQ(p.text, c.otherText);
        EXPECT_EQ(p.error, c.error);
    }
}

TEST(ProportionTest, TheStoredSingleRatioDecidesHalves) {
    // 4/3 in single precision is 1.3333333730...: 2 / it is 1.49999995, so 2
    // gives 1 where the exact 4/3 would give 1.5 and round to 2.
    EXPECT_EQ(ProportionalText(SizeField::Width, "2", 4.0f / 3.0f, '.').text, "1");
    // 0.7 in single precision is 0.6999999881: 5 × it is just below 3.5.
    EXPECT_EQ(ProportionalText(SizeField::Height, "5", 0.7f, '.').text, "3");
}

TEST(SizeModeRuleTest, EnablesTheFieldsTheModeUses) {
    struct Case {
        int mode;
        SizeModeRow row;
        bool usesHeight;
    };
    const Case cases[] = {
        {0, {false, false, false, true}, false}, {1, {true, false, false, false}, false},
        {2, {false, true, false, false}, true},  {3, {true, true, false, false}, true},
        {4, {true, true, true, false}, true},    {-1, {true, true, false, false}, false},
        {5, {true, true, false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const SizeModeRow r = SizeModeRule(c.mode);
        EXPECT_EQ(r.widthEnabled, c.row.widthEnabled);
        EXPECT_EQ(r.heightEnabled, c.row.heightEnabled);
        EXPECT_EQ(r.aspectEnabled, c.row.aspectEnabled);
        EXPECT_EQ(r.showsViewSize, c.row.showsViewSize);
        EXPECT_EQ(ModeUsesHeight(c.mode), c.usesHeight);
    }
}

TEST(UpDownTest, StepsTowardTheRangeAndWritesPlainDecimals) {
    struct Case {
        const char* text;
        int steps;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"5", 1, "6"},
        {"5", -1, "4"},
        {"999", 1, "1000"},  // no thousands separator
        {"1000", 1, std::nullopt},
        {"-1000", -1, std::nullopt},
        {"1920", 1, std::nullopt},  // a typed value beyond the range is not jumped into it
        {"1920", -1, "1919"},
        {"-1500", 1, "-1499"},
        {"-1500", -1, std::nullopt},
        {"995", 10, "1000"},  // a page step stops at the range's end
        {"-995", -10, "-1000"},
        {" 7", 1, "8"},
        {"+7", -1, "6"},
        {"abc", 1, std::nullopt},
        {"abc", -1, std::nullopt},
        {"", 1, std::nullopt},
        {"1.5", 1, std::nullopt},
        {"1,000", -1, std::nullopt},
        {"5", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' by " + std::to_string(c.steps));
        EXPECT_EQ(StepText(c.text, c.steps), c.expected);
        const StepState enabled = StepEnabled(c.text);
        if (c.steps != 0) {
            EXPECT_EQ(c.steps > 0 ? enabled.up : enabled.down, c.expected.has_value());
        }
    }
}

// A model with a fixed font list, a separator the test sets, and the messages it
// would show.
class OptionsModelTest : public ::testing::Test {
protected:
    OptionsModelTest()
        : model([this] { return separator; },
                [this] {
                    ++fontListings;
                    return fonts;
                },
                [this](const std::string& m) { messages.push_back(m); }) {
        view.ViewWidth = 640;
        view.ViewHeight = 480;
    }

    // Mode 4 with the box checked, ratio 1.5, fields in proportion.
    void LoadProportional() {
        settings.SizeMode = 4;
        settings.TargetWidth = 900;
        settings.TargetHeight = 600;
        view.AspectRatio = 1.5f;
        model.Load(settings, view);
    }

    char separator = '.';
    std::vector<std::string> fonts = {"zeta", "Arial", "beta", "Alpha", "arial"};
    int fontListings = 0;
    std::vector<std::string> messages;
    ProgramSettings settings;
    render::ViewTransform view;
    OptionsModel model;
};

TEST_F(OptionsModelTest, FirstUseShowsTheDefaults) {
    model.Load(settings, view);
    const OptionsState& s = model.state();
    EXPECT_EQ(s.colorMode, 1);
    EXPECT_EQ(s.sizeMode, 0);
    EXPECT_FALSE(s.widthEnabled);
    EXPECT_FALSE(s.heightEnabled);
    EXPECT_EQ(s.widthText, "640");
    EXPECT_EQ(s.heightText, "480");
    EXPECT_TRUE(s.maintainAspect);
    EXPECT_FALSE(s.aspectEnabled);
    EXPECT_EQ(s.fonts,
              (std::vector<std::string>{"Default", "Alpha", "Arial", "arial", "beta", "zeta"}));
    EXPECT_EQ(s.fontIndex, 2);  // case-sensitive: "Arial", not "arial"
    EXPECT_EQ(s.fontPlaceholder, "");
    EXPECT_TRUE(s.showOnOpen);
    EXPECT_EQ(s.dpiXText, "96");
    EXPECT_EQ(s.dpiYText, "96");
    EXPECT_EQ(s.extentsMode, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsModelTest, EachModeShowsItsSizesAndEnablesItsFields) {
    settings.TargetWidth = 900;
    settings.TargetHeight = 600;
    view.AspectRatio = 1.5f;
    struct Case {
        int mode;
        const char* width;
        const char* height;
    };
    const Case cases[] = {{0, "640", "480"},
                          {1, "900", "600"},
                          {2, "900", "600"},
                          {3, "900", "600"},
                          {4, "900", "600"}};
    model.Load(settings, view);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        model.SelectSizeMode(c.mode);
        const SizeModeRow row = SizeModeRule(c.mode);
        EXPECT_EQ(model.state().widthText, c.width);
        EXPECT_EQ(model.state().heightText, c.height);
        EXPECT_EQ(model.state().widthEnabled, row.widthEnabled);
        EXPECT_EQ(model.state().heightEnabled, row.heightEnabled);
        EXPECT_EQ(model.state().aspectEnabled, row.aspectEnabled);
    }
}

TEST_F(OptionsModelTest, Mode4KeepsTheFieldsInProportionBothWays) {
    LoadProportional();
    model.EditWidth("301");
    EXPECT_EQ(model.state().heightText, "201");
    model.EditHeight("3");
    EXPECT_EQ(model.state().widthText, "5");
    EXPECT_EQ(model.state().heightText, "3");  // no recomputation back
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsModelTest, NoProportionOutsideMode4OrWithTheBoxOff) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        LoadProportional();
        model.SelectSizeMode(mode);
        const std::string width = model.state().widthText;
        const std::string height = model.state().heightText;
        model.EditWidth("301");
        EXPECT_EQ(model.state().heightText, height);
        model.EditWidth(width);
        model.EditHeight("3");
        EXPECT_EQ(model.state().widthText, width);
    }
    LoadProportional();
    model.SetMaintainAspect(false);
    model.EditWidth("301");
    EXPECT_EQ(model.state().heightText, "600");
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsModelTest, LoadingMode4LetsTheStoredHeightWin) {
    struct Case {
        const char* what;
        int32_t width, height;
        const char* shownWidth;
        const char* shownHeight;
    };
    const Case cases[] = {
        {"mismatched: width follows the height", 800, 600, "900", "600"},
        {"matching: both as stored", 301, 201, "301", "201"},
        {"height 0 makes the width 0", 800, 0, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.SizeMode = 4;
        settings.TargetWidth = c.width;
        settings.TargetHeight = c.height;
        view.AspectRatio = 1.5f;
        model.Load(settings, view);
        EXPECT_EQ(model.state().widthText, c.shownWidth);
        EXPECT_EQ(model.state().heightText, c.shownHeight);
    }
}

TEST_F(OptionsModelTest, ReloadingAnUnchangedTextIsNoChange) {
    // The fields already show 800 and 600 (mode 3, no proportion). Loading mode 4
    // sets the same texts again, so neither counts as a change and the stored,
    // mismatched pair stays as it is.
    settings.SizeMode = 3;
    view.AspectRatio = 2.0f;
    model.Load(settings, view);
    settings.SizeMode = 4;
    model.Load(settings, view);
    EXPECT_EQ(model.state().widthText, "800");
    EXPECT_EQ(model.state().heightText, "600");
}

TEST_F(OptionsModelTest, ANonNumberIsReportedAndTheOtherFieldKept) {
    LoadProportional();
    for (const char* text : {"abc", "", "-", "1,5"}) {
        SCOPED_TRACE(text);
        messages.clear();
        model.EditWidth(text);
        EXPECT_EQ(model.state().widthText, text);
        EXPECT_EQ(model.state().heightText, "600");
        EXPECT_EQ(messages, std::vector<std::string>{"'" + std::string(text) +
                                                     "' is not a valid floating point value"});
    }
}

TEST_F(OptionsModelTest, TheSeparatorIsAskedAtEachEdit) {
    LoadProportional();
    separator = ',';
    model.EditWidth("301,5");
    EXPECT_EQ(model.state().heightText, "201");
    EXPECT_TRUE(messages.empty());
    separator = '.';
    model.EditWidth("301,5");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OptionsModelTest, FontListIsFilledOnceAndItsSelectionSurvivesReloads) {
    model.Load(settings, view);
    model.SelectFont(5);  // "zeta", then Cancel: nothing stored
    fonts = {"Other"};
    model.Load(settings, view);
    EXPECT_EQ(fontListings, 1);
    EXPECT_EQ(model.state().fonts.back(), "zeta");
    EXPECT_EQ(model.state().fontIndex, 5);
    ProgramSettings stored = settings;
    EXPECT_EQ(model.Accept(stored, view).outcome, AcceptResult::Outcome::Stored);
    EXPECT_EQ(stored.FontName, "zeta");
}

TEST_F(OptionsModelTest, AFontNotInstalledIsShownAsSuchAndKeptOnOk) {
    settings.FontName = "Helvetica";
    model.Load(settings, view);
    EXPECT_EQ(model.state().fontIndex, -1);
    EXPECT_EQ(model.state().fontPlaceholder, "Helvetica (not installed)");
    EXPECT_EQ(model.Accept(settings, view).outcome, AcceptResult::Outcome::Stored);
    EXPECT_EQ(settings.FontName, "Helvetica");
    // "Default" is an entry like any other and stores its caption.
    model.SelectFont(0);
    model.Accept(settings, view);
    EXPECT_EQ(settings.FontName, "Default");
}

TEST_F(OptionsModelTest, StoredValuesNoEntryShowsAreKeptUnlessPicked) {
    settings.ColorMode = 5;
    settings.SizeMode = 9;
    settings.ExtentsMode = 7;
    model.Load(settings, view);
    EXPECT_EQ(model.state().colorMode, -1);
    EXPECT_EQ(model.state().sizeMode, -1);
    EXPECT_EQ(model.state().extentsMode, -1);
    EXPECT_TRUE(model.state().widthEnabled);
    EXPECT_TRUE(model.state().heightEnabled);
    EXPECT_EQ(model.state().widthText, "800");
    EXPECT_EQ(model.Accept(settings, view).outcome, AcceptResult::Outcome::Stored);
    EXPECT_EQ(settings.ColorMode, 5);
    EXPECT_EQ(settings.SizeMode, 9);
    EXPECT_EQ(settings.ExtentsMode, 7);
    model.SelectColorMode(0);
    model.SelectExtents(2);
    model.Accept(settings, view);
    EXPECT_EQ(settings.ColorMode, 0);
    EXPECT_EQ(settings.ExtentsMode, 2);
}

// OK over a table: what the fields hold, what comes out, and how far the store
// got. Every case starts from the same stored settings and changes every control.
TEST_F(OptionsModelTest, OkStoresInOrderAndStopsAtABadField) {
    using Outcome = AcceptResult::Outcome;
    // How far the store gets, in its order; the ratio goes with the height.
    enum Reached { Nothing, Modes, Width, HeightAndRatio, Dpix, Everything };
    struct Case {
        const char* what;
        int mode;
        const char* width;
        const char* height;
        const char* dpix;
        const char* dpiy;
        Outcome outcome;
        Reached reached;
        float ratio;  // expected AspectRatio once stored
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"all good", 3, "1024", "768", "300", "150", Outcome::Stored, Everything, 1024.0f / 768, "",
         ""},
        {"width 0 gives ratio 1", 3, "0", "600", "96", "96", Outcome::Stored, Everything, 1.0f, "",
         ""},
        {"negative sizes are stored as typed", 3, "-800", "600", "-1", "0", Outcome::Stored,
         Everything, -800.0f / 600, "", ""},
        {"height 0 unused in mode 1", 1, "800", "0", "96", "96", Outcome::Stored, Everything, 1.0f,
         "", ""},
        {"height 0 unused in mode 0", 0, "640", "0", "96", "96", Outcome::Stored, Everything, 1.0f,
         "", ""},
        {"height 0 refused in mode 2", 2, "800", "0", "96", "96", Outcome::Refused, Nothing, 0,
         "EditHeight",
         "A height of 0 pixels cannot be used with \"Use height\". Please enter a "
         "height other than 0."},
        {"height 0 refused in mode 3", 3, "800", " 0", "96", "96", Outcome::Refused, Nothing, 0,
         "EditHeight", nullptr},
        {"height -0 refused in mode 4", 4, "0", "-0", "96", "96", Outcome::Refused, Nothing, 0,
         "EditHeight", nullptr},
        {"refusal comes before a bad width", 4, "abc", "0", "96", "96", Outcome::Refused, Nothing,
         0, "EditHeight", nullptr},
        {"bad width", 3, "8OO", "600", "96", "96", Outcome::Stopped, Modes, 0, "EditWidth",
         "'8OO' is not a valid integer value"},
        {"comma in width", 3, "301,5", "600", "96", "96", Outcome::Stopped, Modes, 0, "EditWidth",
         "'301,5' is not a valid integer value"},
        {"thousands separator", 3, "1,000", "600", "96", "96", Outcome::Stopped, Modes, 0,
         "EditWidth", "'1,000' is not a valid integer value"},
        {"bad height", 1, "1024", "abc", "96", "96", Outcome::Stopped, Width, 0, "EditHeight",
         "'abc' is not a valid integer value"},
        {"empty height", 1, "1024", "", "96", "96", Outcome::Stopped, Width, 0, "EditHeight",
         "'' is not a valid integer value"},
        {"height beyond 32 bits", 1, "1024", "3000000000", "96", "96", Outcome::Stopped, Width, 0,
         "EditHeight", "'3000000000' is not a valid integer value"},
        {"bad horizontal dpi", 3, "1024", "768", "9 6", "150", Outcome::Stopped, HeightAndRatio,
         1024.0f / 768, "EditDpx", "'9 6' is not a valid integer value"},
        {"bad vertical dpi", 3, "1024", "768", "300", "1.5", Outcome::Stopped, Dpix, 1024.0f / 768,
         "EditDpy", "'1.5' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSettings stored;  // the defaults, with a ratio of its own
        stored.FontName = "beta";
        render::ViewTransform v;
        v.AspectRatio = 0.25f;
        model.Load(stored, v);
        // Change every control.
        model.SelectColorMode(0);
        model.SelectSizeMode(c.mode);
        model.EditWidth(c.width);
        model.EditHeight(c.height);
        model.SetMaintainAspect(false);
        model.SelectFont(1);  // "Alpha"
        model.SetShowOnOpen(false);
        model.EditDpiX(c.dpix);
        model.EditDpiY(c.dpiy);
        model.SelectExtents(3);

        const ProgramSettings before = stored;
        const AcceptResult r = model.Accept(stored, v);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.field, c.field);
        if (c.message) {
            EXPECT_EQ(r.message, c.message);
        }

        ProgramSettings expected = before;
        float expectedRatio = 0.25f;
        if (c.reached >= Modes) {
            expected.ColorMode = 0;
            expected.SizeMode = c.mode;
        }
        if (c.reached >= Width) expected.TargetWidth = std::stoi(c.width);
        if (c.reached >= HeightAndRatio) {
            expected.TargetHeight = std::stoi(c.height);
            expectedRatio = c.ratio;
            expected.MaintainAspectRatio = false;
            expected.FontName = "Alpha";
            expected.ShowOptionsOnOpen = false;
        }
        if (c.reached >= Dpix) expected.DpiX = std::stoi(c.dpix);
        if (c.reached >= Everything) {
            expected.DpiY = std::stoi(c.dpiy);
            expected.ExtentsMode = 3;
        }
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(v.AspectRatio, expectedRatio);
    }
}

}  // namespace
}  // namespace tovrin::options
