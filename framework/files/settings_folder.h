// The folder that bare file names lie in, for the framework's own use, and the descriptor every
// file operation of a load or a store is made through.
#pragma once

#include <filesystem>
#include <memory>

#include "framework/run/object.h"

namespace fw {

// $XDG_CONFIG_HOME/zq8, or ~/.config/zq8 when the variable is unset, empty or relative (a
// relative one would follow the working folder); empty when no home folder can be found.
std::filesystem::path SettingsFolder();

// A folder held by its descriptor: what is done relative to it stays in that folder, whatever
// is renamed or put at its path afterwards. The path serves messages.
class Folder {
public:
    Folder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    int Fd() const { return fd_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    int fd_;
    std::filesystem::path path_;
};

// The settings folder of the moment, opened once and checked through its descriptor.
struct SettingsFolderAccess {
    // The folder, when it can be used.
    std::shared_ptr<const Folder> folder;
    // Why it is not used although it is there: another user can write it. A whole sentence
    // naming the folder.
    String refusal;
    // Why it could not be opened (missing, not a folder): an errno value.
    int error = 0;
};

enum class MakeMissing { kNo, kYes };

// Opens the settings folder, making it (and a missing XDG_CONFIG_HOME) private to the user
// when asked. A link at the folder's place is followed when it is the user's own; the folder
// reached is used only when no other user can write it.
SettingsFolderAccess OpenSettingsFolder(MakeMissing make);

}  // namespace fw
