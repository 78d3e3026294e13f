#include "framework/diagnostics.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fw {

void Diagnose(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 6);
    text.append("zq8: ").append(line).push_back('\n');
    // One write keeps the line whole beside other writers; a short write to a pipe or terminal
    // is finished, an interrupted one retried, any other failure drops the rest.
    std::string_view rest = text;
    while (!rest.empty()) {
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
