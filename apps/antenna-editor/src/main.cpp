#include <cstdio>

int main() {
    std::fputs("Orvex Antenna Editor: this build cannot run the editor yet\n", stderr);
    return 1;
}
