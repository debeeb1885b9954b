// One QApplication for the whole binary; the windows run headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ImageIO.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As the program does at start-up, so ".gif" outputs have a writer.
    tovrin::TImageIO::InstallGifEncoder();
    return RUN_ALL_TESTS();
}
