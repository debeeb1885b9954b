// The list's rules without a window: what a chosen path becomes, the order the
// list keeps, the output names, and the run's summary.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "BatchListModel.h"
#include "BatchPaths.h"

namespace tovrin::batch {
namespace {

std::vector<std::string> Column(const TBatchListModel& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.push_back(list.data(list.index(row, column)).toString().toStdString());
    return texts;
}

using Strings = std::vector<std::string>;

TEST(BatchPathsTest, TrimsBlanksAndControlCharactersAtTheEndsOnly) {
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral(" \t\r\n/a/b c.dxf\x01 \x1f")),
              QStringLiteral("/a/b c.dxf"));
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral("/a/b\tc.dxf")), QStringLiteral("/a/b\tc.dxf"));
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral(" \x7f ")), QStringLiteral("\x7f"));
    EXPECT_EQ(TrimBlanksAndControls(QStringLiteral("\x01\x02 ")), QString());
}

TEST(BatchPathsTest, SplitsAfterTheLastSlash) {
    const ListName a = SplitPath(QStringLiteral("/plans/old/a.b.dxf"));
    EXPECT_EQ(a.directory, QStringLiteral("/plans/old/"));
    EXPECT_EQ(a.fileName, QStringLiteral("a.b.dxf"));
    const ListName bare = SplitPath(QStringLiteral("a.dxf"));
    EXPECT_EQ(bare.directory, QString());
    EXPECT_EQ(bare.fileName, QStringLiteral("a.dxf"));
}

TEST(BatchPathsTest, JoinsTheOutputFolderWithOneSlash) {
    EXPECT_EQ(OutputPath(QStringLiteral("/out"), QStringLiteral("a.jpg")),
              QStringLiteral("/out/a.jpg"));
    EXPECT_EQ(OutputPath(QStringLiteral("/out/"), QStringLiteral("a.jpg")),
              QStringLiteral("/out/a.jpg"));
    EXPECT_EQ(OutputPath(QString(), QStringLiteral("a.jpg")), QStringLiteral("a.jpg"));
    // The default folder is no folder here: a relative name whose folder is
    // missing, so the files fail with the engine's message and nothing is made.
    EXPECT_EQ(OutputPath(QStringLiteral("C:"), QStringLiteral("a.jpg")),
              QStringLiteral("C:/a.jpg"));
}

TEST(BatchPathsTest, SummarisesARun) {
    struct Case {
        size_t converted, failed, notConverted;
        bool stopped;
        const char* error;
        const char* expected;
    };
    const Case cases[] = {
        {12, 1, 0, false, "", "12 converted, 1 failed"},
        {0, 0, 0, false, "", "0 converted, 0 failed"},
        {3, 1, 8, true, "", "3 converted, 1 failed, 8 not converted (stopped)"},
        // Stopped while the last files were going: nothing was left out.
        {4, 0, 0, true, "", "4 converted, 0 failed"},
        {1, 0, 2, false, "out of threads",
         "1 converted, 0 failed, 2 not converted (out of threads)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            RunSummary(c.converted, c.failed, c.notConverted, c.stopped, QString::fromUtf8(c.error))
                .toStdString(),
            c.expected);
}

TEST(BatchPathsTest, ListOrderIgnoresCaseThenPutsLowerCaseFirst) {
    const QStringList sorted = {"_x.dxf", "a.dxf", "A.dxf", "a.tif", "B.dxf", "b1.dxf", "plan.dxf"};
    for (qsizetype i = 0; i < sorted.size(); ++i)
        for (qsizetype j = 0; j < sorted.size(); ++j) {
            const int c = CompareListNames(sorted[i], sorted[j]);
            EXPECT_EQ(c < 0, i < j) << sorted[i].toStdString() << " vs " << sorted[j].toStdString();
            EXPECT_EQ(c == 0, i == j)
                << sorted[i].toStdString() << " vs " << sorted[j].toStdString();
        }
}

// Paths added in this order, one Add each, and the list they make with ".jpg".
struct NamesCase {
    const char* what;
    QStringList added;
    Strings fileNames;  // in list order
    Strings outputNames;
};

TEST(BatchListModelTest, OutputNames) {
    const NamesCase cases[] = {
        {"repeated bases are numbered in list order",
         {"/d/a.dxf", "/d/a.tif", "/d/b.dxf"},
         {"a.dxf", "a.tif", "b.dxf"},
         {"a.jpg", "a_1.jpg", "b.jpg"}},
        {"the list order is the name order, not the order of adding",
         {"/d/b.dxf", "/d/a.tif", "/d/a.dxf"},
         {"a.dxf", "a.tif", "b.dxf"},
         {"a.jpg", "a_1.jpg", "b.jpg"}},
        {"the base ends at the first dot", {"/d/plan.old.dxf"}, {"plan.old.dxf"}, {"plan.jpg"}},
        {"a name without a dot has an empty base",
         {"/d/README", "/d/Makefile"},
         {"Makefile", "README"},
         {".jpg", "_1.jpg"}},
        {"bases are compared case-sensitively",
         {"/d/A.dxf", "/d/a.dxf"},
         {"a.dxf", "A.dxf"},
         {"a.jpg", "A.jpg"}},
        {"the same name in two folders: the later one gets _1",
         {"/y/a.dxf", "/x/a.dxf"},
         {"a.dxf", "a.dxf"},
         {"a.jpg", "a_1.jpg"}},
        {"a suffix can meet a name that has it already",
         {"/d/a.dxf", "/d/a.tif", "/d/a_1.dxf"},
         {"a.dxf", "a.tif", "a_1.dxf"},
         {"a.jpg", "a_1.jpg", "a_1.jpg"}},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.what);
        TBatchListModel list;
        for (const QString& path : c.added) EXPECT_GE(list.Add(path), 0);
        list.SetOutputNames(QStringLiteral(".jpg"));
        EXPECT_EQ(Column(list, TBatchListModel::FileNameColumn), c.fileNames);
        EXPECT_EQ(Column(list, TBatchListModel::OutputNameColumn), c.outputNames);
    }
    // The folders stay with their files.
    TBatchListModel list;
    list.Add(QStringLiteral("/y/a.dxf"));
    list.Add(QStringLiteral("/x/a.dxf"));
    EXPECT_EQ(Column(list, TBatchListModel::DirectoryColumn), (Strings{"/y/", "/x/"}));
}

TEST(BatchListModelTest, AddsAFileOnceAndTrimsTheChosenPath) {
    TBatchListModel list;
    EXPECT_EQ(list.Add(QStringLiteral("/d/a.dxf")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("/d/a.dxf")), -1);
    EXPECT_EQ(list.Add(QStringLiteral(" \t/d/a.dxf\r\n")), -1);
    // Exact comparison: another case or another spelling of the folder is
    // another file on this system.
    EXPECT_EQ(list.Add(QStringLiteral("/d/A.dxf")), 1);
    EXPECT_EQ(list.Add(QStringLiteral("/D/a.dxf")), 1);
    EXPECT_EQ(list.Add(QStringLiteral("\x01/e/b.dxf ")), 3);
    EXPECT_EQ(list.Items()[3].Path(), QStringLiteral("/e/b.dxf"));
    // Nothing that names no file is listed.
    EXPECT_EQ(list.Add(QStringLiteral(" \n")), -1);
    EXPECT_EQ(list.Add(QStringLiteral("/d/")), -1);
    EXPECT_EQ(list.rowCount(), 4);
}

TEST(BatchListModelTest, RemovingRenumbersTheRowsAfter) {
    TBatchListModel list;
    for (const char* p : {"/d/a.dxf", "/d/a.png", "/d/a.tif", "/d/b.dxf", "/e/a.dxf"})
        list.Add(QString::fromLatin1(p));
    list.SetOutputNames(QStringLiteral(".png"));
    EXPECT_EQ(Column(list, TBatchListModel::OutputNameColumn),
              (Strings{"a.png", "a_1.png", "a_2.png", "a_3.png", "b.png"}));
    // Rows in any order, twice, or past the end.
    list.RemoveRows({3, 0, 3, 9});
    list.SetOutputNames(QStringLiteral(".png"));
    EXPECT_EQ(Column(list, TBatchListModel::FileNameColumn), (Strings{"a.dxf", "a.png", "b.dxf"}));
    EXPECT_EQ(Column(list, TBatchListModel::DirectoryColumn), (Strings{"/e/", "/d/", "/d/"}));
    EXPECT_EQ(Column(list, TBatchListModel::OutputNameColumn),
              (Strings{"a.png", "a_1.png", "b.png"}));
}

TEST(BatchListModelTest, StatesFollowTheirItemsAndTheConvertedOnesGo) {
    TBatchListModel list;
    for (const char* p : {"/d/a.dxf", "/d/b.dxf", "/d/c.dxf"}) list.Add(QString::fromLatin1(p));
    list.SetOutputNames(QStringLiteral(".jpg"));
    const quint64 a = list.Items()[0].id, b = list.Items()[1].id, c = list.Items()[2].id;
    EXPECT_FALSE(list.AnyConverted());

    list.SetState(c, ItemState::Converted);
    list.SetState(b, ItemState::Failed, QStringLiteral("/d/b.dxf, line 4: bad number"));
    // A row added in front moves the others; the states go with their items.
    list.Add(QStringLiteral("/d/0.dxf"));
    EXPECT_EQ(list.Find(b)->state, ItemState::Failed);
    EXPECT_EQ(list.data(list.index(2, 1), Qt::ToolTipRole).toString(),
              QStringLiteral("/d/b.dxf, line 4: bad number"));
    EXPECT_FALSE(list.data(list.index(3, 0), Qt::ToolTipRole).isValid());
    EXPECT_TRUE(list.AnyConverted());

    // A failed file converted later loses its message.
    list.SetState(b, ItemState::Converted);
    EXPECT_TRUE(list.Find(b)->message.isEmpty());
    list.SetState(b, ItemState::Converted);
    list.SetState(a, ItemState::Failed, QStringLiteral("gone"));
    list.RemoveConverted();
    EXPECT_EQ(Column(list, TBatchListModel::FileNameColumn), (Strings{"0.dxf", "a.dxf"}));
    // Output names are not recomputed: a later run must not overwrite the
    // converted files' outputs.
    EXPECT_EQ(Column(list, TBatchListModel::OutputNameColumn), (Strings{"", "a.jpg"}));
    EXPECT_FALSE(list.AnyConverted());
    // An item removed meanwhile takes no state.
    list.SetState(c, ItemState::Converted);
    EXPECT_FALSE(list.AnyConverted());
}

TEST(BatchListModelTest, ColumnsAndHeaders) {
    TBatchListModel list;
    ASSERT_EQ(list.columnCount(), 3);
    const char* captions[] = {"File Name", "Directory", "Output Name"};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list.headerData(c, Qt::Horizontal).toString().toStdString(), captions[c]);
}

}  // namespace
}  // namespace tovrin::batch
