/*
 * Points XDG_CONFIG_HOME at a newly made temporary folder, then derives the zq8 settings folder
 * and ini file from that variable.
 */
#include "tests/support/temp_config.h"

#include <cstdlib>
#include <stdexcept>

namespace zq8test {

std::filesystem::path UseFreshConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zq8-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern becomes the created folder's path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    return pattern;
}

std::filesystem::path SettingsFolder() {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    // If the variable is unset, the result is the relative path zq8.
    return std::filesystem::path(home ? home : "") / "zq8";
}

std::filesystem::path SettingsFile() {
    return SettingsFolder() / "zq8.ini";
}

}  // namespace zq8test
