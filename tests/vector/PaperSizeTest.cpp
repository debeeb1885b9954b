// Paper names and sides, orientation, and millimetres to device pixels.
#include <gtest/gtest.h>

#include "PaperSize.h"

using namespace tovrin::vector;

namespace {

TEST(PaperSize, NamesAndSides) {
    struct Case {
        const char* text;
        double width, height;  // 0: refused
        bool explicitSides;
        const char* error;
    } cases[] = {
        {"A4", 210, 297, false, ""},
        {"a3", 297, 420, false, ""},
        {"A0", 841, 1189, false, ""},
        {"LETTER", 215.9, 279.4, false, ""},
        {"Legal", 215.9, 355.6, false, ""},
        {"tabloid", 279.4, 431.8, false, ""},
        {"420x297mm", 420, 297, true, ""},
        {"609.6X914.4MM", 609.6, 914.4, true, ""},
        {"1x5080mm", 1, 5080, true, ""},
        {"A5", 0, 0, false,
         "unknown page size 'A5'; use A0, A1, A2, A3, A4, Letter, Legal, Tabloid or "
         "WIDTHxHEIGHTmm such as 210x297mm"},
        {"", 0, 0, false, "unknown page size ''"},
        {"210x297", 0, 0, false, "unknown page size '210x297'"},
        {"210x297cm", 0, 0, false, "unknown page size '210x297cm'"},
        {"x297mm", 0, 0, false, "unknown page size 'x297mm'"},
        {"-210x297mm", 0, 0, false, "unknown page size '-210x297mm'"},
        {"1e3x297mm", 0, 0, false, "unknown page size '1e3x297mm'"},
        {"210 x 297mm", 0, 0, false, "unknown page size '210 x 297mm'"},
        {"0x297mm", 0, 0, false, "page size '0x297mm': width and height must be 1 to 5080 mm"},
        {"210x6000mm", 0, 0, false,
         "page size '210x6000mm': width and height must be 1 to 5080 mm"},
        {"0.5x0.5mm", 0, 0, false, "page size '0.5x0.5mm': width and height must be 1 to 5080 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PaperParse p = ParsePaperSize(c.text);
        if (c.width == 0) {
            EXPECT_FALSE(p.paper);
            EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
            continue;
        }
        ASSERT_TRUE(p.paper) << p.error;
        EXPECT_EQ(p.paper->name, c.text);
        EXPECT_DOUBLE_EQ(p.paper->widthMm, c.width);
        EXPECT_DOUBLE_EQ(p.paper->heightMm, c.height);
        EXPECT_EQ(p.paper->explicitSides, c.explicitSides);
    }
}

TEST(PaperSize, Orientation) {
    EXPECT_EQ(ParseOrientation("portrait"), PageOrientation::Portrait);
    EXPECT_EQ(ParseOrientation("Landscape"), PageOrientation::Landscape);
    EXPECT_EQ(ParseOrientation("auto"), std::nullopt);
    EXPECT_EQ(ParseOrientation(""), std::nullopt);

    const PaperSize a4{"A4", 210, 297, false};
    const PaperSize wide{"300x100mm", 300, 100, true};
    struct Case {
        const char* what;
        const PaperSize& paper;
        PageOrientation orientation;
        bool wideWindow;
        double width, height;
    } cases[] = {
        {"named, wide drawing: landscape", a4, PageOrientation::Auto, true, 297, 210},
        {"named, tall drawing: portrait", a4, PageOrientation::Auto, false, 210, 297},
        {"named, asked portrait", a4, PageOrientation::Portrait, true, 210, 297},
        {"named, asked landscape", a4, PageOrientation::Landscape, false, 297, 210},
        {"explicit sides stay as given", wide, PageOrientation::Auto, false, 300, 100},
        {"explicit sides, asked portrait", wide, PageOrientation::Portrait, true, 100, 300},
    };
    for (const Case& c : cases) {
        const PaperSides s = OrientPaper(c.paper, c.orientation, c.wideWindow);
        EXPECT_EQ(s.widthMm, c.width) << c.what;
        EXPECT_EQ(s.heightMm, c.height) << c.what;
    }
}

TEST(PaperSize, MillimetresToPixels) {
    EXPECT_EQ(MillimetresToPixels(210, 72), 595);
    EXPECT_EQ(MillimetresToPixels(297, 72), 842);
    EXPECT_EQ(MillimetresToPixels(210, 600), 4961);
    EXPECT_EQ(MillimetresToPixels(25.4, 96), 96);
    EXPECT_EQ(MillimetresToPixels(1, 1), 1);  // never less than one pixel
}

}  // namespace
