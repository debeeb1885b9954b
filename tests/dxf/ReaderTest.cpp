// The pair reader, the section driver, the separator choice, skipped names and
// the failures of a load.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "DxfReader.h"
#include "DxfTestSupport.h"

using namespace tovrin::dxf;
using namespace tovrin::dxf::test;

TEST(ReadPair, TrimsControlCharactersAndBlanksAndAdvancesByTwo) {
    Drawing d;
    const std::string text = "  10\r\n\t 1.5 \r\n0\nEOF";
    DxfReader r(d, text, "t.dxf");
    EXPECT_EQ(r.LineCount, 4);
    r.ReadPair();
    EXPECT_EQ(r.GroupCode, "10");
    EXPECT_EQ(r.GroupValue, "1.5");
    EXPECT_EQ(r.Cursor, 2);
    r.ReadPair();
    EXPECT_EQ(r.GroupValue, "EOF");
    EXPECT_EQ(r.Cursor, 4);
    EXPECT_THROW(r.ReadPair(), LoadError);
}

TEST(ReadPair, LineCountFollowsLineFeeds) {
    EXPECT_EQ(CountLines(""), 0);
    EXPECT_EQ(CountLines("a"), 1);
    EXPECT_EQ(CountLines("a\n"), 1);
    EXPECT_EQ(CountLines("a\n\n"), 2);
    EXPECT_EQ(CountLines("a\r\nb"), 2);
}

TEST(ParserContract, ParserStopsOnTheNextZeroPairAndEmptiesTheCurrentPair) {
    Drawing d;
    const std::string text = Text({{"0", "LINE"}, {"10", "1"}, {"20", "2"}, {"0", "ENDSEC"}});
    DxfReader r(d, text, "t.dxf");
    r.ReadPair();
    ParseLine(r);
    EXPECT_EQ(r.Cursor, 6);  // on the group-code line of ("0", "ENDSEC")
    EXPECT_TRUE(r.GroupCode.empty());
    EXPECT_TRUE(r.GroupValue.empty());
    r.ReadPair();
    EXPECT_EQ(r.GroupValue, "ENDSEC");
    ASSERT_EQ(d.LineList.count(), 1u);
}

TEST(ParserContract, PolylineStopsOnSeqendAndBlockOnEndblkWithoutSteppingBack) {
    Drawing d;
    const std::string poly = Text({{"0", "POLYLINE"}, {"0", "VERTEX"}, {"10", "1"}, {"20", "1"},
                                   {"0", "SEQEND"}, {"0", "LINE"}});
    DxfReader r(d, poly, "t.dxf");
    r.ReadPair();
    ParsePolyline(r);
    EXPECT_EQ(r.Cursor, 8);
    r.ReadPair();
    EXPECT_EQ(r.GroupValue, "SEQEND");

    Drawing d2;
    const std::string block = Text({{"0", "BLOCK"}, {"2", "B"}, {"0", "LINE"}, {"10", "1"},
                                    {"0", "ENDBLK"}, {"8", "0"}});
    DxfReader r2(d2, block, "t.dxf");
    r2.CurrentBlockName = DxfString("X");
    r2.ReadPair();
    ParseBlock(r2);
    EXPECT_EQ(r2.Cursor, 10);
    EXPECT_EQ(r2.GroupCode, "0");
    EXPECT_EQ(r2.GroupValue, "ENDBLK");
    EXPECT_EQ(r2.CurrentBlockName, "NOBLOCK");
    EXPECT_EQ(d2.LineList.current->ownerBlock, "B");
}

TEST(DecimalSeparator, FirstValueWithASeparatorDecides) {
    struct Case {
        const char* name;
        Pairs pairs;
        char before, after;
    } cases[] = {
        {"comma first", {{"999", "1,5"}, {"999", "2.5"}}, '.', ','},
        {"point first", {{"999", "a.b"}, {"999", "1,5"}}, ',', '.'},
        {"both in one value picks point", {{"999", "1,5.0"}}, ',', '.'},
        {"names count too", {{"1", "v1.2 notes"}}, ',', '.'},
        {"none keeps the old one", {{"999", "15"}}, ',', ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        d.DecimalSeparator = c.before;
        LoadDxfText(d, Text(c.pairs), "t.dxf");
        EXPECT_EQ(d.DecimalSeparator, c.after);
    }
}

TEST(DecimalSeparator, CommaFileReadsEveryNumberWithCommaAndRefusesPoints) {
    Drawing d;
    LoadDxfText(d, EntitiesFile({{"0", "CIRCLE"}, {"10", "1,5"}, {"20", "-2,25"}, {"40", "1E1"}}),
                "c.dxf");
    ASSERT_EQ(d.CircleList.count(), 1u);
    EXPECT_EQ(d.CircleList.current->x, 1.5f);
    EXPECT_EQ(d.CircleList.current->y, -2.25f);
    EXPECT_EQ(d.CircleList.current->radius, 10.0f);

    Drawing d2;
    try {
        LoadDxfText(d2, EntitiesFile({{"0", "CIRCLE"}, {"10", "1,5"}, {"20", "2.5"}}), "c.dxf");
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_EQ(e.message, "'2.5' is not a valid floating point value");
        EXPECT_EQ(e.line, 10);
    }
}

TEST(DecimalSeparator, ProcessLocaleWithCommaDecimalsChangesNothing) {
    // The reader converts without locale; a German locale must not matter.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    Drawing d;
    LoadDxfText(d, EntitiesFile({{"0", "LINE"}, {"10", "1.25"}, {"20", "2"}, {"11", "3e-1"}, {"21", "4"}}),
                "l.dxf");
    std::locale::global(previous);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(d.LineList.count(), 1u);
    EXPECT_EQ(d.LineList.current->x1, 1.25f);
    EXPECT_EQ(d.LineList.current->x2, 0.3f);
    if (!german) GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed; checked with a comma numpunct only";
}

TEST(Conversion, NumbersAcceptedAndRefused) {
    struct Case {
        const char* value;
        bool ok;
        float want;
    } floats[] = {
        {"1.5", true, 1.5f},     {"+2", true, 2},      {"-.5", true, -0.5f},
        {"5.", true, 5},         {"1e3", true, 1000},  {"1E-2", true, 0.01f},
        {"1e-60", true, 0},      {"", false, 0},       {"abc", false, 0},
        {"1.5x", false, 0},      {"inf", false, 0},    {"nan", false, 0},
        {"1e39", false, 0},      {"--1", false, 0},    {"1 2", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : floats) {
        SCOPED_TRACE(c.value);
        Drawing d;
        const std::string text = Text({{"40", c.value}});
        DxfReader r(d, text, "n.dxf");
        r.ReadPair();
        if (c.ok) {
            EXPECT_EQ(r.Float(), c.want);
        } else {
            try {
                (void)r.Float();
                ADD_FAILURE() << "converted";
            } catch (const LoadError& e) {
                EXPECT_EQ(e.message, "'" + std::string(c.value) + "' is not a valid floating point value");
                EXPECT_EQ(e.kind, LoadErrorKind::Conversion);
            }
        }
    }
    struct IntCase {
        const char* value;
        bool ok;
        int want;
    } ints[] = {{"7", true, 7},     {"-7", true, -7},      {"+3", true, 3},
                {"1.0", false, 0},  {"", false, 0},        {"99999999999", false, 0},
                {"12a", false, 0}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.value);
        Drawing d;
        const std::string text = Text({{"62", c.value}});
        DxfReader r(d, text, "n.dxf");
        r.ReadPair();
        if (c.ok) {
            EXPECT_EQ(r.Int(), c.want);
        } else {
            try {
                (void)r.Int();
                ADD_FAILURE() << "converted";
            } catch (const LoadError& e) {
                EXPECT_EQ(e.message, "'" + std::string(c.value) + "' is not a valid integer value");
            }
        }
    }
}

TEST(SkippedCodes, RecordingRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> want;
    } cases[] = {
        {"distinct names in order, lower-case LINE is not LINE",
         EntitiesFile({{"0", "DIMENSION"}, {"8", "0"}, {"0", "line"}, {"10", "1"}, {"0", "DIMENSION"}}),
         {"DIMENSION", "line"}},
        {"ENDSEC, EOF, SECTION and SEQEND are never recorded",
         EntitiesFile({{"0", "SECTION"}, {"0", "SEQEND"}}), {}},
        {"ATTRIB after INSERT once, SEQEND never",
         EntitiesFile({{"0", "INSERT"}, {"2", "B"}, {"0", "ATTRIB"}, {"1", "x"}, {"0", "ATTRIB"},
                       {"1", "y"}, {"0", "SEQEND"}}),
         {"ATTRIB"}},
        {"VERTEX inside a POLYLINE is consumed",
         EntitiesFile({{"0", "POLYLINE"}, {"0", "VERTEX"}, {"10", "1"}, {"20", "2"}, {"0", "SEQEND"}}),
         {}},
        {"nothing before ENTITIES: other tables and unread block entities",
         BlocksAndEntities({{"0", "BLOCK"}, {"2", "B"}, {"0", "POINT"}, {"0", "LINE"}, {"0", "ENDBLK"}},
                           {{"0", "SPLINE"}}),
         {"SPLINE"}},
        {"nothing after OBJECTS",
         Text({{"0", "SECTION"}, {"2", "ENTITIES"}, {"0", "MTEXT"}, {"0", "ENDSEC"}, {"0", "SECTION"},
               {"2", "OBJECTS"}, {"0", "DICTIONARY"}, {"0", "ENDSEC"}, {"0", "EOF"}}),
         {"MTEXT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        LoadDxfText(d, c.text, "s.dxf");
        EXPECT_EQ(d.SkippedCodes, c.want);
    }
}

TEST(Walk, HeaderExtentsTakeTheLastXAndYAndIgnoreZ) {
    Drawing d;
    LoadDxfText(d, Text({{"0", "SECTION"}, {"2", "HEADER"}, {"9", "$EXTMIN"}, {"10", "1"}, {"20", "2"},
                         {"10", "3"}, {"30", "9"}, {"9", "$EXTMAX"}, {"20", "8"}, {"0", "ENDSEC"},
                         {"0", "EOF"}}),
                "h.dxf");
    EXPECT_EQ(d.Extents.HeaderMinX, 3);
    EXPECT_EQ(d.Extents.HeaderMinY, 2);
    EXPECT_TRUE(IsUnsetMax(d.Extents.HeaderMaxX));  // never given
    EXPECT_EQ(d.Extents.HeaderMaxY, 8);
}

TEST(Walk, OnlyTopLevelEntitiesWidenTheEntityExtents) {
    Drawing d;
    LoadDxfText(d, BlocksAndEntities({{"0", "BLOCK"}, {"2", "B"}, {"0", "LINE"}, {"10", "-50"},
                                      {"20", "-50"}, {"11", "500"}, {"21", "500"}, {"0", "ENDBLK"}},
                                     {{"0", "LINE"}, {"10", "1"}, {"20", "2"}, {"11", "4"}, {"21", "-3"},
                                      {"0", "CIRCLE"}, {"10", "10"}, {"20", "0"}, {"40", "1"}}),
                "e.dxf");
    EXPECT_BOX_NEAR(EntityBox(d), 1, -3, 11, 2, 0);
}

TEST(Walk, EmptyFileAndOddTrailingLine) {
    Drawing d;
    LoadDxfText(d, "", "empty.dxf");
    ASSERT_EQ(d.LayerList.count(), 1u);
    const Layer& fallback = *d.LayerList.current;
    EXPECT_EQ(fallback.name, "0");
    EXPECT_EQ(fallback.color, 7);
    EXPECT_EQ(fallback.linetype, "Continuous");
    EXPECT_EQ(fallback.lineweight, -3.0f);
    EXPECT_TRUE(BoxUnset(EntityBox(d)));

    // The single line after EOF is never read; "9" there would start a header reader.
    Drawing d2;
    LoadDxfText(d2, EntitiesFile({{"0", "LINE"}, {"10", "1"}}) + "9\n", "odd.dxf");
    EXPECT_EQ(d2.LineList.count(), 1u);
}

TEST(Walk, EntitiesBeforeTheEntitiesMarkerKeepTheCarriedBlockContext) {
    Drawing d;
    LoadDxfText(d, EntitiesFile({{"0", "LINE"}}), "a.dxf");
    EXPECT_EQ(d.CurrentBlockName, "NOBLOCK");
    // A file without the ("2", "ENTITIES") marker: records take the context the last
    // load left, and nothing is recorded as skipped.
    LoadDxfText(d, Text({{"0", "LINE"}, {"10", "1"}, {"0", "POINT"}, {"0", "EOF"}}), "b.dxf");
    EXPECT_EQ(d.LineList.current->ownerBlock, "NOBLOCK");
    EXPECT_TRUE(d.SkippedCodes.empty());
}

TEST(Failures, EachFailureNamesFileAndLineAndKeepsEarlierRecords) {
    struct Case {
        const char* name;
        std::string text;
        LoadErrorKind kind;
        std::string message;
        int line;
        size_t linesKept;
    } cases[] = {
        {"bad integer", EntitiesFile({{"0", "LINE"}, {"0", "LINE"}, {"62", "red"}}),
         LoadErrorKind::Conversion, "'red' is not a valid integer value", 10, 1},
        {"bad float in header", Text({{"9", "$EXTMIN"}, {"10", "1.0.0"}}), LoadErrorKind::Conversion,
         "'1.0.0' is not a valid floating point value", 4, 0},
        {"end of file inside an entity",
         Text({{"0", "SECTION"}, {"2", "ENTITIES"}, {"0", "LINE"}, {"10", "1.5"}, {"0", "LINE"}, {"10", "2"}}),
         LoadErrorKind::EndOfFile, "unexpected end of file inside LINE (started at line 9)", 12, 1},
        {"end of file inside a block",
         Text({{"0", "BLOCK"}, {"2", "B"}, {"0", "LINE"}, {"10", "1.5"}, {"0", "POINT"}}),
         LoadErrorKind::EndOfFile, "unexpected end of file inside BLOCK (started at line 1)", 10, 1},
        {"more vertices than announced",
         EntitiesFile({{"0", "LINE"}, {"0", "LWPOLYLINE"}, {"90", "1"}, {"10", "1.5"}, {"20", "1"}, {"10", "2"}}),
         LoadErrorKind::VertexRange, "vertex index 1 is out of range (the entity announced 1 vertices)", 16, 1},
        {"LWPOLYLINE without 90", EntitiesFile({{"0", "LWPOLYLINE"}, {"10", "1.5"}}),
         LoadErrorKind::VertexRange, "vertex index 0 is out of range (the entity announced 0 vertices)", 8, 0},
        {"hatch 20 before 10", EntitiesFile({{"0", "HATCH"}, {"93", "2"}, {"20", "1.5"}}),
         LoadErrorKind::VertexRange, "vertex index -1 is out of range (the entity announced 2 vertices)", 10, 0},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), LoadErrorKind::Binary,
         "binary DXF is not supported", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        try {
            LoadDxfText(d, c.text, "bad.dxf");
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.kind, c.kind);
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.fileName, "bad.dxf");
            EXPECT_NE(std::string(e.what()).find("bad.dxf:" + std::to_string(c.line)), std::string::npos);
        }
        EXPECT_EQ(d.LineList.count(), c.linesKept);
        // The fallback layer is not appended to an abandoned load.
        EXPECT_EQ(d.LayerList.count(), 0u);
    }
}

TEST(Failures, TextAtTheVeryEndOfTheFileDoesNotLoop) {
    // ("0", "TEXT") as the last pair, and within the last five lines.
    for (const std::string tail : {"0\nTEXT\n", "0\nTEXT\n8\n", "0\nTEXT\n8\nL\n", "0\nTEXT\n8\nL\n1\n"}) {
        SCOPED_TRACE(tail);
        Drawing d;
        LoadDxfText(d, Text({{"0", "SECTION"}, {"2", "ENTITIES"}}) + tail, "t.dxf");
        EXPECT_EQ(d.LayerList.count(), 1u);
    }
}

TEST(Failures, TextEndingAtEndsecReadsLikeAnyOtherEntity) {
    Drawing d;
    LoadDxfText(d, Text({{"0", "SECTION"}, {"2", "ENTITIES"}, {"0", "TEXT"}, {"10", "2"}, {"20", "3"},
                         {"1", "  two words  "}, {"0", "ENDSEC"}, {"0", "EOF"}}),
                "t.dxf");
    ASSERT_EQ(d.TextList.count(), 1u);
    EXPECT_EQ(d.TextList.current->text, "two words");
    EXPECT_TRUE(d.SkippedCodes.empty());
}

TEST(Failures, HostileVertexCountsDoNotExhaustMemory) {
    Drawing d;
    LoadDxfText(d, EntitiesFile({{"0", "LWPOLYLINE"}, {"90", "2000000000"}, {"10", "1"}, {"20", "1"},
                                 {"0", "HATCH"}, {"93", "2000000000"}, {"10", "1"}, {"20", "1"}}),
                "big.dxf");
    ASSERT_EQ(d.LwpolyList.count(), 1u);
    EXPECT_LT(d.LwpolyList.current->vertices.count(), 100);
    EXPECT_LT(d.HatchList.current->vertices.count(), 100);
}

TEST(Progress, ReportsEachChangedPercentageOnceAndReturnsToZero) {
    Pairs body;
    for (int i = 0; i < 300; ++i) body.push_back({"0", "LINE"}), body.push_back({"10", "1"});
    std::vector<int> seen;
    Drawing d;
    LoadDxfText(d, EntitiesFile(body), "p.dxf", [&](int p) { seen.push_back(p); });
    ASSERT_GE(seen.size(), 50u);
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
    EXPECT_EQ(seen[seen.size() - 2], 100);
    EXPECT_EQ(seen.back(), 0);
}

TEST(Walk, DispatchOrderDecidesWhatAPairDoes) {
    // A block inside the ENTITIES section: ParseBlock leaves ("0", "ENDBLK") as the
    // current pair, and the skipped-name test that follows in the same pass sees it.
    Drawing a;
    LoadDxfText(a, EntitiesFile({{"0", "BLOCK"}, {"2", "B"}, {"0", "LINE"}, {"0", "ENDBLK"}, {"0", "CIRCLE"}}),
                "a.dxf");
    EXPECT_EQ(a.SkippedCodes, (std::vector<std::string>{"ENDBLK"}));
    EXPECT_EQ(a.BlockList.count(), 1u);
    EXPECT_EQ(a.CircleList.current->ownerBlock, "NOBLOCK");

    // Table entries and header variables are recognised wherever they stand and
    // are never recorded; entities after OBJECTS are still read.
    Drawing b;
    LoadDxfText(b, Text({{"0", "SECTION"}, {"2", "ENTITIES"}, {"9", "$EXTMAX"}, {"10", "5"}, {"20", "6"},
                         {"0", "LAYER"}, {"2", "L"}, {"0", "ENDSEC"}, {"0", "SECTION"}, {"2", "OBJECTS"},
                         {"0", "LINE"}, {"10", "1"}, {"0", "XRECORD"}, {"0", "EOF"}}),
                "b.dxf");
    EXPECT_TRUE(b.SkippedCodes.empty());
    EXPECT_TRUE(FindLayer(b.LayerList, "L"));
    EXPECT_EQ(b.Extents.HeaderMaxX, 5);
    EXPECT_EQ(b.LineList.count(), 1u);
    EXPECT_EQ(b.Extents.EntityMaxX, 1);

    // Every entity parser hands the pair that ended it back to the walk, so
    // back-to-back entities are all read, each box merged after its parser.
    Drawing c;
    LoadDxfText(c, EntitiesFile({{"0", "LINE"}, {"10", "1"}, {"0", "3DFACE"}, {"13", "9"}, {"0", "TEXT"},
                                 {"10", "-2"}, {"0", "INSERT"}, {"0", "LWPOLYLINE"}, {"0", "HATCH"},
                                 {"0", "ARC"}, {"0", "CIRCLE"}, {"0", "POLYLINE"}, {"0", "SEQEND"}}),
                "c.dxf");
    EXPECT_EQ(c.LineList.count() + c.DfaceList.count() + c.TextList.count() + c.InsertList.count() +
                  c.LwpolyList.count() + c.HatchList.count() + c.ArcList.count() + c.CircleList.count() +
                  c.PolylineList.count(),
              9u);
    EXPECT_EQ(c.Extents.EntityMinX, -2);
    EXPECT_EQ(c.Extents.EntityMaxX, 9);
    EXPECT_TRUE(c.SkippedCodes.empty());
}
