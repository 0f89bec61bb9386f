/*
 * Hands onec_main every argument after the program name and exits with its status.
 */
#include "onec.hpp"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return orvex::onec::onec_main(arguments);
}
