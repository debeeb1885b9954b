// One QGuiApplication for the whole binary; icons need it, and it runs headless.
// The MIME database the tests see is the system's plus the program's own
// additions (data/mime), which the build copies into a private XDG_DATA_HOME.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_DATA_HOME", TOVRIN_TEST_XDG_DATA_HOME, 1);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
