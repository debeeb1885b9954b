// tovrindxf [FILE]: the desktop program.
#include "Startup.h"

int main(int argc, char** argv) { return tovrin::app::RunProgram(argc, argv); }
