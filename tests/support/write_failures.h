// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes that fail as they do for a reader: a folder that cannot be written
// (even when the tests run as root) and a full disk.
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, this thread honours file permissions even as root (whose
// override is taken out of the effective set and put back afterwards).
class TPermissionsHonoured {
public:
    TPermissionsHonoured() {
        if (geteuid() != 0 || syscall(SYS_capget, &head_, data_) != 0) return;
        __user_cap_data_struct lowered[2] = {data_[0], data_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = syscall(SYS_capset, &head_, lowered) == 0;
    }
    ~TPermissionsHonoured() {
        if (lowered_) syscall(SYS_capset, &head_, data_);
    }
    TPermissionsHonoured(const TPermissionsHonoured&) = delete;
    TPermissionsHonoured& operator=(const TPermissionsHonoured&) = delete;

private:
    __user_cap_header_struct head_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    bool lowered_ = false;
};

// Files grow no further than the limit while it lives, as on a full disk.
class TFullDisk {
public:
    explicit TFullDisk(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = limit;
        oldSignal_ = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldSignal_);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};
