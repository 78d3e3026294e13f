/*
 * Child-process body that takes the settings-folder lock, tells the parent through reportFd, then
 * holds the lock until it is killed.
 */
#include "tests/support/other_panel.h"

#include <unistd.h>

#include <cstring>

#include "framework/files/settings_lock.h"

namespace zq8test {

int HoldSettingsLockUntilKilled(int reportFd) {
    const auto length = static_cast<ssize_t>(std::strlen(kLocked));
    // Gives 1 if the lock is not taken or the report is written short.
    if (!fw::LockSettingsFolder() || ::write(reportFd, kLocked, length) != length) {
        return 1;
    }
    ::pause();
    return 0;
}

}  // namespace zq8test
