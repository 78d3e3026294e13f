// Whether a folder is the user's alone: a folder another user can write lets that user swap the
// files in it for links to the user's own files, or leave names in the way.
#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

#include "framework/run/object.h"

namespace fw {

struct FolderFacts {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    // The users in the folder's group: its listed members and those whose primary group it is.
    std::vector<uid_t> groupUsers;
};

// Why a user other than `user` (or root) can write the folder; nothing when none can. The
// folder must be the user's or root's and writable by no one else: not by others, and not by
// its group unless the owner is the group's only user (a private group, as Debian makes them).
std::optional<String> WhyOthersMayWrite(const FolderFacts& folder, uid_t user);

// The users of a group from the system's user and group databases. A member whose name is no
// user, or a group that is not in the database, counts as a user of unknown uid.
std::vector<uid_t> UsersOfGroup(gid_t group);

}  // namespace fw
