// One QApplication for the whole binary; the dialog runs headless. The GIF
// encoder is installed as the program's start-up installs it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ImageIO.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tovrin::TImageIO::InstallGifEncoder();
    return RUN_ALL_TESTS();
}
