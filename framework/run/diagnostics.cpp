#include "framework/run/diagnostics.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "framework/run/interrupted.h"

namespace fw {

namespace {

// A pipe or terminal whose reader has stopped reading (a logger stopped, a terminal held with
// Ctrl+S) would hold the event thread in write() until it reads again; a line that finds no room
// now is dropped instead. A pipe with room takes a line of up to PIPE_BUF bytes whole.
bool StderrHasRoom() {
    pollfd out{STDERR_FILENO, POLLOUT, 0};
    const int ready = RetryInterrupted([&] { return ::poll(&out, 1, 0); });
    return ready > 0 && (out.revents & POLLOUT) != 0;
}

}  // namespace

void Diagnose(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 6);
    text.append("zq8: ").append(line).push_back('\n');
    // One write keeps the line whole beside other writers; a short write to a pipe or terminal
    // is finished while there is room, an interrupted one tried again once there is room, any
    // other failure drops the rest.
    std::string_view rest = text;
    while (!rest.empty() && StderrHasRoom()) {
        const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

void KeepStandardDescriptorsTaken() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this one, as the lower ones are taken by now.
            const int taken = ::open("/dev/null", O_RDWR);
            if (taken != fd && taken >= 0) {
                ::close(taken);
            }
        }
    }
}

}  // namespace fw
