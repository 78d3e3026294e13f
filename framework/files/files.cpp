#include "framework/files/files.h"

#include <sys/stat.h>

#include "framework/files/settings_lock.h"
#include "framework/run/interrupted.h"

namespace fw {

namespace {

// The folder, or nullptr with the reason why it cannot be used.
std::shared_ptr<const Folder> Usable(const SettingsFolderAccess& access, String& reason) {
    if (!access.folder) {
        reason = access.refusal.empty() ? SystemReason(access.error) : access.refusal;
    }
    return access.folder;
}

}  // namespace

FolderItem::FolderItem(String name)
    : name_(std::move(name)), path_((SettingsFolder() / name_).string()) {}

String FolderItem::Refusal() const {
    return OpenSettingsFolder(MakeMissing::kNo).refusal;
}

bool FolderItem::Exists() const {
    const SettingsFolderAccess access = OpenSettingsFolder(MakeMissing::kNo);
    struct stat info {};
    return access.folder != nullptr &&
           RetryInterrupted(
               [&] { return ::fstatat(access.folder->Fd(), name_.c_str(), &info, 0); }) == 0;
}

std::shared_ptr<TextInputStream> FolderItem::OpenAsTextFile() {
    lastError_.clear();
    auto folder = Usable(OpenSettingsFolder(MakeMissing::kNo), lastError_);
    return folder ? TextInputStream::Open(Place{std::move(folder), name_}, lastError_) : nullptr;
}

std::shared_ptr<TextOutputStream> FolderItem::CreateTextFile() {
    lastError_.clear();
    // A folder removed or renamed since the start is made anew, and checked as any other.
    auto folder = Usable(OpenSettingsFolder(MakeMissing::kYes), lastError_);
    // The lock comes first, so that no second panel starts on a new folder beside this one.
    if (!folder || !KeepSettingsFolderLocked(*folder, lastError_)) {
        return nullptr;
    }
    return TextOutputStream::Create(Place{std::move(folder), name_}, lastError_);
}

std::shared_ptr<FolderItem> GetFolderItem(const String& name) {
    if (SettingsFolder().empty()) {
        return nullptr;
    }
    return std::make_shared<FolderItem>(name);
}

}  // namespace fw
