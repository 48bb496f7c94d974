#pragma once

#include <string>

namespace torvane {

// The server's heap on transparent huge pages. The server sleeps between its 20 ms frames and
// wakes to caches and address translations that other processes have taken; its matches' state
// lies scattered over the heap, and on 4 KB pages nearly every object it reads then misses the
// translation too. The C library puts its heap on huge pages only when its environment says so
// at start (GLIBC_TUNABLES), so this adds that setting and starts the program again, once, with
// the same arguments and process id. It returns when the program goes on as it is: the setting
// was there already (an operator's own value holds, "=0" included), or the restart failed; the
// value is the C library's settings it goes on with. Call it before anything else that matters:
// threads, files and memory are not carried over.
std::string RestartWithHugePageHeap();

}  // namespace torvane
