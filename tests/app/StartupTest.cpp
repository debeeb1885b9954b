#include <gtest/gtest.h>

#include "Startup.h"

using namespace tovrin::app;

TEST(Startup, CommandLine) {
    using A = CommandLine::Action;
    struct Case {
        QStringList args;
        A action;
        QString file;
    } cases[] = {
        {{}, A::Run, ""},
        {{"plan.dxf"}, A::Run, "plan.dxf"},
        {{"plan.dxf", "other.dxf"}, A::Run, "plan.dxf"},  // only the first file counts
        {{"--help"}, A::Help, ""},
        {{"plan.dxf", "-h"}, A::Help, ""},
        {{"--version"}, A::Version, ""},
        {{"-V"}, A::Version, ""},
        {{"--", "-odd name.dxf"}, A::Run, "-odd name.dxf"},
        {{"--", "--help"}, A::Run, "--help"},
        {{"-"}, A::Run, "-"},
        {{"--frobnicate"}, A::Error, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.action, c.action) << c.args.join(' ').toStdString();
        if (c.action == A::Run) {
            EXPECT_EQ(cl.file, c.file) << c.args.join(' ').toStdString();
        }
    }
    EXPECT_TRUE(UsageText().contains("tovrindxf [OPTIONS] [FILE]"));
}

#include <QElapsedTimer>
#include <QTest>

#include "DrawForm.h"
#include "ModalDriver.h"
#include "TempDir.h"

TEST(Startup, SplashOnlyWithoutAFileAndHeldForItsTime) {
    tovrin::test::TempDir dir;
    const std::string ini = dir / "tovrindxf.INI";

    bool splash = false;
    QElapsedTimer clock;
    clock.start();
    auto form = StartWindows(ParseCommandLine({}), ini, 300, &splash);
    EXPECT_TRUE(splash);
    EXPECT_GE(clock.elapsed(), 300);  // the windows were ready long before
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(form->OptionsForm() && form->AboutForm() && form->FormNotice());
    form->close();

    tovrin::test::ModalDriver modals;
    modals.ExpectAccept();  // the missing file's warning at the first activation
    auto withFile = StartWindows(ParseCommandLine({QString::fromStdString(dir / "none.dxf")}), ini,
                                 300, &splash);
    EXPECT_FALSE(splash);
    QTRY_VERIFY(withFile->Activated());
    EXPECT_EQ(modals.Seen, std::vector<std::string>{"Warning|The file doesn't exist."});
    withFile->close();
}
