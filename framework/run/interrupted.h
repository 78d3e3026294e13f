// A system call that a signal interrupted (EINTR) did nothing: it is made again, so that a
// signal arriving meanwhile never fails a load, a store or a stderr line.
#pragma once

#include <cerrno>

namespace fw {

template <typename Call>
auto RetryInterrupted(Call&& call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace fw
