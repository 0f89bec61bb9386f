#pragma once

// Folders whose permission bits keep the test itself out, also when the
// tests run as root.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace orvex::testing {

// While it lives, the calling thread is held to the permission bits of
// files and folders as an ordinary user is: root's power to read, write and
// search any of them is set aside for this thread and given back at the
// end. Linux keeps capabilities per thread, so other threads keep theirs,
// and a program started meanwhile gets root's back when it is executed.
class ScopedPermissionBits {
public:
    ScopedPermissionBits() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ScopedPermissionBits(const ScopedPermissionBits&) = delete;
    ScopedPermissionBits& operator=(const ScopedPermissionBits&) = delete;
    ~ScopedPermissionBits() {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }

    // Whether a folder without permissions inside `where` now keeps this
    // thread out; a test that needs one skips when it cannot be had.
    [[nodiscard]] static bool locked_folder_keeps_out(const std::filesystem::path& where) {
        const std::filesystem::path probe = where / "locked-probe";
        if (::mkdir(probe.c_str(), 0) != 0)
            return false;
        const int fd = ::open(probe.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool kept_out = fd < 0 && errno == EACCES;
        if (fd >= 0)
            ::close(fd);
        ::rmdir(probe.c_str());
        return kept_out;
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace orvex::testing
