#include "framework/run/diagnostics.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/child_process.h"

namespace {

// Started with stderr closed, the run's first open takes the number 2 unless it is kept taken,
// and the lines land in that file (the port, the settings lock). In a child, whose stderr it
// takes away.
TEST(DiagnoseTest, AClosedStderrSendsNoLineIntoAFileOpenedLater) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zq8-diagnostics-" + std::to_string(::getpid()));
    zq8test::ChildProcess child([&file](int report) {
        ::close(STDIN_FILENO);
        ::close(STDERR_FILENO);
        fw::KeepStandardDescriptorsTaken();
        const int opened = ::open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        fw::Diagnose("meant for stderr");
        const std::string said = opened > STDERR_FILENO ? "above" : "took a standard number";
        return ::write(report, said.data(), said.size()) == ssize_t(said.size()) ? 0 : 1;
    });
    EXPECT_EQ(child.ReadAll(), "above");
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    std::filesystem::remove(file);
}

}  // namespace
