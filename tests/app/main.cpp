// One application object for the whole binary; the windows run headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    tovrin::app::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
