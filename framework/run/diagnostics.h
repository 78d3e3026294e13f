// The one place the program's own lines reach stderr: each is written whole, in one write, with
// the program's name in front, so that lines from a run read apart from a terminal's other output.
#pragma once

#include <string_view>

namespace fw {

// Writes "zq8: <line>\n". A line that cannot be written now (stderr closed, a pipe whose reader
// has gone, a pipe or terminal whose reader has stopped reading and left no room, a full disk) is
// lost, and the run goes on: nobody reading stderr is no reason to stop or to wait.
void Diagnose(std::string_view line);

// Points each of stdin, stdout and stderr that the run was started without (`zq8 2>&-`) at
// /dev/null. Otherwise the first file the run opens (the port, the settings lock, the display's
// socket) would take the number 2, and get every line meant for stderr. Call before any open.
void KeepStandardDescriptorsTaken();

}  // namespace fw
