// Forced into every translation unit by clang only (see CMakeLists.txt).
// libstdc++ 12's std::stable_sort calls its own get_temporary_buffer, which
// it marks deprecated; clang reports that inside the library header in C++23
// mode. Only the lines of that one header are quieted here.
#pragma once
#if __has_include(<bits/stl_tempbuf.h>)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
#include <bits/stl_tempbuf.h>
#pragma clang diagnostic pop
#endif
