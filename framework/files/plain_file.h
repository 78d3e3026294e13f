// What the file services make sure of before they read or replace a path: only a plain file is
// either, and a link leads to the file it names, which need not exist yet.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "framework/files/settings_folder.h"
#include "framework/run/object.h"

namespace fw {

// The system's words for an errno value ("Permission denied").
String SystemReason(int error);
// Why a file of this mode is neither read nor replaced; nothing for a plain file. A FIFO would
// block, a device could be read for ever or turned into a plain file.
std::optional<String> NotAPlainFile(mode_t mode);
// A name in a folder held open.
struct Place {
    std::shared_ptr<const Folder> folder;
    String name;

    std::filesystem::path Path() const { return folder->Path() / name; }
};

// Where the chain of links at name in folder ends: the file that reading or writing through it
// reaches, or would create, each link read relative to the folder it lies in. The place itself
// when it is no link; nothing, with errno set, for a loop of links or a folder on the way that
// cannot be opened.
std::optional<Place> FinalPlace(const Place& place);

}  // namespace fw
