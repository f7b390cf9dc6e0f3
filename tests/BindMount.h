#pragma once
// A bind mount for the length of a test, taken away even when the test fails.

#include <string>
#include <sys/mount.h>

class BindMount {
public:
    BindMount(const std::string& from, const std::string& to)
        : to_(to), mounted_(::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0) {}
    ~BindMount()
    {
        if (mounted_)
            ::umount2(to_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string to_;
    bool mounted_;
};

