/*
 * Turns errno values into readable reasons, sorts file modes so only plain files pass, and follows
 * a chain of symbolic links one hop at a time. FinalPlace reads each link with readlinkat rather
 * than letting the kernel resolve it, so every step starts from a folder descriptor already held.
 */
#include "framework/files/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "framework/run/interrupted.h"

namespace fw {

namespace {

// As many links as the system itself follows before it gives ELOOP.
constexpr int kMaxLinks = 40;

}  // namespace

String SystemReason(int error) {
    return std::generic_category().message(error);
}

std::optional<String> NotAPlainFile(mode_t mode) {
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(mode)) {
        return SystemReason(EISDIR);
    }
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a file";
    return String(kind) + ", not a plain file";
}

std::optional<Place> FinalPlace(const Place& place) {
    Place at = place;
    std::vector<char> text(PATH_MAX);
    // Hops 0 to kMaxLinks each follow one link, so a chain of kMaxLinks links still resolves and
    // one more link ends in ELOOP.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (RetryInterrupted([&] {
                return ::fstatat(at.folder->Fd(), at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
            }) != 0 ||
            !S_ISLNK(info.st_mode)) {
            // A name that does not exist yet ends the chain: it is where a write would create the
            // file.
            return at;
        }
        const ssize_t length = RetryInterrupted([&] {
            return ::readlinkat(at.folder->Fd(), at.name.c_str(), text.data(), text.size());
        });
        if (length < 0) {
            return at;
        }
        // A relative link names a place beside the link itself.
        const std::filesystem::path named(String(text.data(), std::size_t(length)));
        const std::filesystem::path where = named.parent_path();
        const String leaf = named.filename().empty() ? "." : named.filename().string();
        if (!where.empty()) {
            const int fd = RetryInterrupted([&] {
                return ::openat(at.folder->Fd(), where.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            });
            if (fd < 0) {
                return std::nullopt;
            }
            // An absolute target replaces the folder path outright, since filesystem::path's /
            // drops its left side, just as openat ignores the folder descriptor for it.
            at.folder = std::make_shared<Folder>(fd, at.folder->Path() / where);
        }
        at.name = leaf;
    }
    errno = ELOOP;
    return std::nullopt;
}

}  // namespace fw
