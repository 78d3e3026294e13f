// Whose folder the settings may lie in: only one no other user can write.
#include "framework/files/private_folder.h"

#include <grp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The owner and the user who runs the panel are uid_t values; only their equality and kRoot's zero
// matter to these cases.
constexpr uid_t kRoot = 0;
constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1001;
constexpr gid_t kGroup = 1000;
// uid_t(-1) is what UsersOfGroup reports for a group it cannot list, so a member of this uid makes
// any group-writable folder count as shared.
constexpr uid_t kUnknown = static_cast<uid_t>(-1);

TEST(PrivateFolder, IsTheUsersOrRootsAndWritableByNoOneElse) {
    const std::string belongsToOther = "it belongs to another user (uid 1001)";
    const std::string everyone = "every user may write it";
    const std::string sharedGroup =
        "its group (gid 1000) may write it and has other users than "
        "its owner";
    // Each case pairs a folder (owner, group kGroup, mode, group members) and the running user
    // with the reason expected; one reason string serves several cases, so its wording is checked
    // once for all.
    const struct {
        const char* name;
        uid_t owner;
        mode_t mode;
        std::vector<uid_t> groupUsers;
        uid_t user;
        std::string why;  // empty: used
    } cases[] = {
        {"the user's, private", kUser, 0700, {}, kUser, ""},
        {"the user's, readable by all", kUser, 0755, {kOther}, kUser, ""},
        {"root's, run by the user", kRoot, 0755, {}, kUser, ""},
        {"root's, run by root", kRoot, 0700, {}, kRoot, ""},
        {"another user's", kOther, 0700, {}, kUser, belongsToOther},
        {"another user's, run by root", kOther, 0700, {}, kRoot, belongsToOther},
        {"the user's, writable by all", kUser, 0777, {}, kUser, everyone},
        {"the user's, writable by all but sticky", kUser, 01777, {}, kUser, everyone},
        {"the user's, only others may write", kUser, 0702, {}, kUser, everyone},
        {"root's, writable by all", kRoot, 01777, {}, kUser, everyone},
        {"group-writable, the group empty", kUser, 0770, {}, kUser, ""},
        {"group-writable, a private group", kUser, 0775, {kUser}, kUser, ""},
        {"group-writable, the owner listed twice", kUser, 0775, {kUser, kUser}, kUser, ""},
        {"group-writable, another member", kUser, 0775, {kUser, kOther}, kUser, sharedGroup},
        {"group-writable, another's primary group", kUser, 0770, {kOther}, kUser, sharedGroup},
        {"group-writable, a member of no known uid", kUser, 0770, {kUnknown}, kUser, sharedGroup},
        {"root's, group-writable, root's private group", kRoot, 0775, {kRoot}, kUser, ""},
    };
    // SCOPED_TRACE names the failing case, since every case runs inside the same test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto why = fw::WhyOthersMayWrite({c.owner, kGroup, c.mode, c.groupUsers}, c.user);
        // value_or("") turns "no reason" into the empty string, so an empty why means the folder
        // is accepted.
        EXPECT_EQ(why.value_or(""), c.why);
    }
}

// A group the database does not know may have any member: it counts as shared.
TEST(PrivateFolder, AGroupOutsideTheDatabaseHasAnUnknownUser) {
    gid_t absent = 0x7ffffff0;
    // Steps down until getgrgid finds no group, so the gid tested is one the database surely
    // lacks.
    while (::getgrgid(absent) != nullptr) {
        --absent;
    }
    EXPECT_EQ(fw::UsersOfGroup(absent), std::vector<uid_t>{kUnknown});
}

}  // namespace
