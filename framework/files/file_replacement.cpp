#include "framework/files/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "framework/files/plain_file.h"
#include "framework/run/interrupted.h"

namespace fw {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The new file's hidden name beside the target, until it is renamed over it.
String PendingName(const String& target) {
    return "." + target + ".new";
}

// Gives the unnamed file at fd a name in folder; -1 with errno on failure.
int LinkUnnamed(int fd, int folder, const String& name) {
    if (RetryInterrupted([&] { return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH); }) ==
        0) {
        return 0;
    }
    if (errno == EEXIST) {
        return -1;
    }
    // Kernels that keep linking by descriptor to privileged users take the path in /proc.
    const String viaProc = "/proc/self/fd/" + std::to_string(fd);
    return RetryInterrupted([&] {
        return ::linkat(AT_FDCWD, viaProc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW);
    });
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = RetryInterrupted([&] { return ::write(fd, data, size); });
        if (put <= 0) {
            if (put == 0) {
                errno = EIO;
            }
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The old file is overwritten: room is reserved first, so that a full disk fails before any of
// its bytes change, and the new end is set last, so that a cut leaves the new lines first.
bool RewriteInPlace(int fd, const String& bytes, String& reason) {
    const auto size = static_cast<off_t>(bytes.size());
    if (!bytes.empty() &&
        RetryInterrupted([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); }) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        reason = SystemReason(errno);
        return false;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, bytes.data(), bytes.size()) ||
        RetryInterrupted([&] { return ::ftruncate(fd, size); }) != 0 ||
        RetryInterrupted([&] { return ::fsync(fd); }) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    return true;
}

bool ReadWhole(int folder, const String& name, String& bytes) {
    const int fd =
        RetryInterrupted([&] { return ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) {
        return false;
    }
    char chunk[kChunk];
    ssize_t got = 0;
    while ((got = RetryInterrupted([&] { return ::read(fd, chunk, sizeof chunk); })) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return got == 0;
}

void SyncFolder(int folder) {
    const int fd =
        RetryInterrupted([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd >= 0) {
        RetryInterrupted([&] { return ::fsync(fd); });
        ::close(fd);
    }
}

}  // namespace

std::unique_ptr<FileReplacement> FileReplacement::Begin(const std::filesystem::path& target,
                                                        const struct stat* old, String& reason,
                                                        Pending pending) {
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    const int fd =
        RetryInterrupted([&] { return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        reason = SystemReason(errno);
        return nullptr;
    }
    return Begin(Place{std::make_shared<Folder>(fd, folder), target.filename().string()}, old,
                 reason, pending);
}

std::unique_ptr<FileReplacement> FileReplacement::Begin(const Place& target, const struct stat* old,
                                                        String& reason, Pending pending) {
    const int folder = target.folder->Fd();
    const String name = PendingName(target.name);
    // What a killed run left under the name goes now; what cannot go is named when it is in
    // the way.
    String inTheWay;
    if (RetryInterrupted([&] { return ::unlinkat(folder, name.c_str(), 0); }) != 0 &&
        errno != ENOENT) {
        inTheWay = (target.folder->Path() / name).string() +
                   " is in the way and cannot be removed: " + SystemReason(errno);
    }
    bool named = false;
    int fd = -1;
    if (pending == Pending::kUnnamedWherePossible) {
        fd = RetryInterrupted(
            [&] { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); });
    }
    // File systems without unnamed files say so in one of these ways.
    if (fd < 0 &&
        (pending == Pending::kNamed || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        named = true;
        fd = RetryInterrupted([&] {
            return ::openat(folder, name.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        });
        if (fd < 0 && errno == EEXIST && !inTheWay.empty()) {
            reason = inTheWay;
            return nullptr;
        }
    }
    if (fd < 0) {
        // Only a folder the user cannot write leaves the target's own rewrite as the way.
        if ((errno == EACCES || errno == EPERM) && old != nullptr) {
            return BeginInPlace(target, reason);
        }
        reason = SystemReason(errno);
        return nullptr;
    }
    // The new file takes the old one's owner and access rights, as a rewrite in place would
    // keep them; an owner the user may not give is left as it is.
    if (old != nullptr) {
        [[maybe_unused]] const int owned =
            RetryInterrupted([&] { return ::fchown(fd, old->st_uid, old->st_gid); });
        RetryInterrupted([&] { return ::fchmod(fd, old->st_mode & 07777); });
    }
    auto replacement = std::unique_ptr<FileReplacement>(
        new FileReplacement(Way::kBeside, fd, target, name, named));
    replacement->inTheWay_ = std::move(inTheWay);
    return replacement;
}

std::unique_ptr<FileReplacement> FileReplacement::BeginInPlace(const Place& target,
                                                               String& reason) {
    const int fd = RetryInterrupted([&] {
        return ::openat(target.folder->Fd(), target.name.c_str(),
                        O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    });
    if (fd < 0) {
        reason = SystemReason(errno);
        return nullptr;
    }
    struct stat info {};
    if (RetryInterrupted([&] { return ::fstat(fd, &info); }) != 0 || NotAPlainFile(info.st_mode)) {
        reason = NotAPlainFile(info.st_mode).value_or(SystemReason(errno));
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileReplacement>(
        new FileReplacement(Way::kInPlace, fd, target, {}, false));
}

FileReplacement::FileReplacement(Way way, int fd, Place target, String pending, bool named)
    : way_(way), fd_(fd), target_(std::move(target)), pending_(std::move(pending)), named_(named) {}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (named_) {
        RetryInterrupted([&] { return ::unlinkat(target_.folder->Fd(), pending_.c_str(), 0); });
    }
}

bool FileReplacement::Write(std::string_view bytes, String& reason) {
    if (failed_) {
        return false;
    }
    if (way_ == Way::kInPlace) {
        held_.append(bytes);
        return true;
    }
    if (!WriteAll(fd_, bytes.data(), bytes.size())) {
        reason = SystemReason(errno);
        failed_ = true;
    }
    return !failed_;
}

bool FileReplacement::Commit(String& reason) {
    if (failed_) {
        return false;
    }
    return way_ == Way::kInPlace ? RewriteInPlace(fd_, held_, reason) : RenameOverTarget(reason);
}

bool FileReplacement::RenameOverTarget(String& reason) {
    const int folder = target_.folder->Fd();
    // Only a file that is complete on the disk may take the old one's place.
    if (RetryInterrupted([&] { return ::fsync(fd_); }) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    if (!named_) {
        if (LinkUnnamed(fd_, folder, pending_) != 0) {
            reason = errno == EEXIST && !inTheWay_.empty() ? inTheWay_ : SystemReason(errno);
            return false;
        }
        named_ = true;
    }
    // The file is on the disk already: an interrupted close has closed it all the same.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 && errno != EINTR) {
        reason = SystemReason(errno);
        return false;
    }
    if (RetryInterrupted([&] {
            return ::renameat(folder, pending_.c_str(), folder, target_.name.c_str());
        }) == 0) {
        named_ = false;
        SyncFolder(folder);
        return true;
    }
    // A file mounted on its own cannot be renamed over, only written.
    if (errno != EBUSY && errno != EXDEV) {
        reason = SystemReason(errno);
        return false;
    }
    return RewriteTargetFromPending(reason);
}

bool FileReplacement::RewriteTargetFromPending(String& reason) {
    if (!ReadWhole(target_.folder->Fd(), pending_, held_)) {
        reason = SystemReason(errno);
        return false;
    }
    std::unique_ptr<FileReplacement> inPlace = BeginInPlace(target_, reason);
    return inPlace != nullptr && RewriteInPlace(inPlace->fd_, held_, reason);
}

}  // namespace fw
