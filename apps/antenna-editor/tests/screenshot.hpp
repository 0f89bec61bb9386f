#pragma once

// The screenshot tests' camera: ImageMagick's import of the whole display,
// started without a shell so that any file name is taken as it is.

#include <string>

#include <sys/wait.h>
#include <cerrno>

#include <unistd.h>

namespace orvex::editor::testing {

inline bool take_screenshot(const std::string& path) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::execlp("import", "import", "-window", "root", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orvex::editor::testing
