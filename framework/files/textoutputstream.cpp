#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "framework/files/file_replacement.h"
#include "framework/files/files.h"
#include "framework/files/plain_file.h"
#include "framework/run/interrupted.h"

namespace fw {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

std::shared_ptr<TextOutputStream> TextOutputStream::Create(const Place& place, String& reason) {
    // Writing through a link replaces the file it leads to, not the link itself.
    const auto target = FinalPlace(place);
    if (!target) {
        reason = SystemReason(errno);
        return nullptr;
    }
    const int folder = target->folder->Fd();
    const char* name = target->name.c_str();
    struct stat old {};
    const bool replacing = RetryInterrupted([&] { return ::fstatat(folder, name, &old, 0); }) == 0;
    if (replacing) {
        if (const auto why = NotAPlainFile(old.st_mode)) {
            reason = *why;
            return nullptr;
        }
        // A rename needs only the folder's permission: the file's own decides, as for a write.
        // A file that no one may write is the user's word that it stays, root's power or not.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            reason = SystemReason(EACCES);
            return nullptr;
        }
        if (RetryInterrupted([&] { return ::faccessat(folder, name, W_OK, AT_EACCESS); }) != 0) {
            reason = SystemReason(errno);
            return nullptr;
        }
    }
    auto replacement = FileReplacement::Begin(*target, replacing ? &old : nullptr, reason);
    if (!replacement) {
        return nullptr;
    }
    return std::make_shared<TextOutputStream>(std::move(replacement));
}

TextOutputStream::TextOutputStream(std::unique_ptr<FileReplacement> replacement)
    : replacement_(std::move(replacement)) {}

TextOutputStream::~TextOutputStream() = default;

void TextOutputStream::WriteLine(const String& line) {
    if (!replacement_ || !failure_.empty()) {
        return;
    }
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kChunk) {
        Flush();
    }
}

bool TextOutputStream::Commit(String& reason) {
    if (!replacement_) {
        reason = "committed already";
        return false;
    }
    Flush();
    // Whatever the outcome, the new file is either in place now or dropped.
    const std::unique_ptr<FileReplacement> replacement = std::move(replacement_);
    if (!failure_.empty()) {
        reason = failure_;
        return false;
    }
    return replacement->Commit(reason);
}

void TextOutputStream::Flush() {
    // A write that fails leaves its reason in failure_.
    if (failure_.empty()) {
        replacement_->Write(buffer_, failure_);
    }
    buffer_.clear();
}

}  // namespace fw
