// The one place the program's own lines reach stderr: each is written whole, in one write, with
// the program's name in front, so that lines from a run read apart from a terminal's other output.
#pragma once

#include <string_view>

namespace fw {

// Writes "zq8: <line>\n". A line that cannot be written (stderr closed, a pipe whose reader has
// gone, a full disk) is lost, and the run goes on: nobody reading stderr is no reason to stop.
void Diagnose(std::string_view line);

}  // namespace fw
