/*
 * Locates the settings folder from the environment, creates it when asked, and hands it out as a
 * descriptor only after checking that it is a folder no other user can write. OpenSettingsFolder
 * opens the parent first and the last component without following links, so a link there is judged
 * by its owner before it is followed once. Each failure returns errno through Failed, which must
 * run right after the call that failed.
 */
#include "framework/files/settings_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/files/private_folder.h"
#include "framework/run/interrupted.h"

namespace fw {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Folders the panel makes hold the user's settings: no one else may even look in.
constexpr mode_t kPrivate = 0700;

// Makes each missing folder on the way to path, private to the user; the opening that follows
// says why when this fails.
void MakeFoldersPrivately(const std::filesystem::path& path) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : path) {
        made /= part;
        RetryInterrupted([&] { return ::mkdir(made.c_str(), kPrivate); });
    }
}

SettingsFolderAccess Refused(const std::filesystem::path& folder, const String& why) {
    return {nullptr,
            "the settings folder " + folder.string() + " is not used: " + why +
                "; no setting is read or saved",
            0};
}

SettingsFolderAccess Failed() {
    return {nullptr, {}, errno};
}

}  // namespace

Folder::~Folder() {
    ::close(fd_);
}

std::filesystem::path SettingsFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An empty or relative value fails this test and falls through to HOME.
    if (configHome != nullptr && *configHome == '/') {
        return std::filesystem::path(configHome) / "zq8";
    }
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the password database entry of the real user.
    if (home == nullptr || *home == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return std::filesystem::path(home) / ".config" / "zq8";
}

SettingsFolderAccess OpenSettingsFolder(MakeMissing make) {
    const std::filesystem::path path = SettingsFolder();
    if (path.empty()) {
        errno = ENOENT;
        return Failed();
    }
    if (make == MakeMissing::kYes) {
        MakeFoldersPrivately(path);
    }
    const int parent =
        RetryInterrupted([&] { return ::open(path.parent_path().c_str(), kFolderFlags); });
    if (parent < 0) {
        return Failed();
    }
    const Folder parentFolder(parent, path.parent_path());
    const String leaf = path.filename().string();
    // The place itself, a link not followed: whose link it is decides whether it is.
    const int place = RetryInterrupted(
        [&] { return ::openat(parent, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); });
    if (place < 0) {
        return Failed();
    }
    auto folder = std::make_shared<Folder>(place, path);
    struct stat info {};
    if (RetryInterrupted([&] { return ::fstat(place, &info); }) != 0) {
        return Failed();
    }
    const uid_t user = ::geteuid();
    if (S_ISLNK(info.st_mode)) {
        // A dotfile manager's link is the user's; one another user made is not followed.
        if (info.st_uid != user) {
            return Refused(
                path, "it is a link of another user (uid " + std::to_string(info.st_uid) + ")");
        }
        std::vector<char> text(PATH_MAX);
        const ssize_t length =
            RetryInterrupted([&] { return ::readlinkat(place, "", text.data(), text.size()); });
        if (length < 0) {
            return Failed();
        }
        const String target(text.data(), static_cast<std::size_t>(length));
        // The link's target is opened relative to the parent, where the link lies; the resulting
        // folder keeps the settings path as its name.
        const int reached =
            RetryInterrupted([&] { return ::openat(parent, target.c_str(), kFolderFlags); });
        if (reached < 0) {
            return Failed();
        }
        folder = std::make_shared<Folder>(reached, path);
        if (RetryInterrupted([&] { return ::fstat(reached, &info); }) != 0) {
            return Failed();
        }
    }
    // This is checked after a link is followed too, so a link to a plain file is refused with
    // ENOTDIR.
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return Failed();
    }
    FolderFacts facts{info.st_uid, info.st_gid, info.st_mode, {}};
    // Group users are looked up only when the group may write, since WhyOthersMayWrite uses them
    // only in that case.
    if ((info.st_mode & S_IWGRP) != 0) {
        facts.groupUsers = UsersOfGroup(info.st_gid);
    }
    if (const auto why = WhyOthersMayWrite(facts, user)) {
        return Refused(path, *why);
    }
    return {std::move(folder), {}, 0};
}

}  // namespace fw
