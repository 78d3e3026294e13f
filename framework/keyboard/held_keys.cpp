/*
 * Keeps two sets of key codes: keys seen going down while the panel had the keyboard, and keys
 * already down when it took it. Pressed and Released keep both current, and Belongs checks both.
 */
#include "framework/keyboard/held_keys.h"

#include <utility>

namespace fw {

void HeldKeys::TookKeyboard(Keys downElsewhere) {
    downHere_.clear();
    downElsewhere_ = std::move(downElsewhere);
}

void HeldKeys::LostKeyboard() {
    downHere_.clear();
    downElsewhere_.clear();
}

void HeldKeys::Pressed(std::uint32_t key, bool autoRepeat) {
    if (!autoRepeat && downElsewhere_.count(key) == 0) {
        downHere_.insert(key);
    }
}

void HeldKeys::Released(std::uint32_t key, bool autoRepeat,
                        const std::function<bool()>& stillDown) {
    if (!autoRepeat) {
        downHere_.erase(key);
    }
    // The display is asked about a key only when it is in the held-elsewhere set, and only a
    // display that has it up clears it.
    if (downElsewhere_.count(key) > 0 && !stillDown()) {
        downElsewhere_.erase(key);
    }
}

bool HeldKeys::Belongs(std::uint32_t key, bool autoRepeat) const {
    if (downElsewhere_.count(key) > 0) {
        return false;
    }
    return !autoRepeat || downHere_.count(key) > 0;
}

}  // namespace fw
