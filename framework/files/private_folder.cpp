/*
 * Decides from a folder's owner, mode and group users whether anyone but the user or root can
 * write it, and gathers a group's users from the group and password databases for that check.
 */
#include "framework/files/private_folder.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace fw {

namespace {

// Not a uid any user has: it never matches a folder's owner.
constexpr uid_t kUnknownUser = static_cast<uid_t>(-1);

}  // namespace

std::optional<String> WhyOthersMayWrite(const FolderFacts& folder, uid_t user) {
    if (folder.owner != user && folder.owner != 0) {
        return "it belongs to another user (uid " + std::to_string(folder.owner) + ")";
    }
    if ((folder.mode & S_IWOTH) != 0) {
        return String("every user may write it");
    }
    // An unknown uid from UsersOfGroup never equals the owner, so an unreadable group counts as
    // shared. For example, mode 0775 with owner 1000 passes for users {1000} and is refused for
    // {1000, 1001}.
    const bool sharedGroup = std::any_of(folder.groupUsers.begin(), folder.groupUsers.end(),
                                         [&](uid_t member) { return member != folder.owner; });
    if ((folder.mode & S_IWGRP) != 0 && sharedGroup) {
        return "its group (gid " + std::to_string(folder.group) +
               ") may write it and has other users than its owner";
    }
    return std::nullopt;
}

std::vector<uid_t> UsersOfGroup(gid_t group) {
    std::vector<String> memberNames;
    if (const struct group* entry = ::getgrgid(group)) {
        for (char** member = entry->gr_mem; *member != nullptr; ++member) {
            memberNames.emplace_back(*member);
        }
    } else {
        return {kUnknownUser};
    }
    std::vector<uid_t> users;
    for (const String& name : memberNames) {
        const passwd* member = ::getpwnam(name.c_str());
        users.push_back(member != nullptr ? member->pw_uid : kUnknownUser);
    }
    ::setpwent();
    // setpwent rewinds the database so every entry's primary group is checked; a user both listed
    // and primary appears twice, which the any-of test tolerates.
    while (const passwd* entry = ::getpwent()) {
        if (entry->pw_gid == group) {
            users.push_back(entry->pw_uid);
        }
    }
    ::endpwent();
    return users;
}

}  // namespace fw
