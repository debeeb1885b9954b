#include <iostream>

#include "Cli.h"
#include "ConvertVector.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = tovrin::cli::run(args, std::cout, std::cerr);
    // The application object PDF and SVG output made goes while main() runs.
    tovrin::cli::FinishVectorOutput();
    return code;
}
