// Waiting for a drawing that comes through a pipe, a FIFO or a terminal on
// POSIX systems: poll on the drawing and the stop descriptor together, so
// that a stop reaches a read that would wait for a writer.
#include <poll.h>

#include <cerrno>

#include "engine/files/platform_files.h"

namespace vernolak {

bool WaitForInput(FileHandle file, FileHandle wake) {
    pollfd watched[2] = {{static_cast<int>(file), POLLIN, 0}, {static_cast<int>(wake), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // A failed poll leaves the waiting to the read.
        if (ready <= 0) return true;
        // The stop comes first when both are ready: a stream that never
        // stops delivering must not keep a run from stopping.
        return watched[1].revents == 0;
    }
}

bool WaitForOutput(FileHandle file, FileHandle wake) {
    pollfd watched[2] = {{static_cast<int>(file), POLLOUT, 0}, {static_cast<int>(wake), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // A failed poll leaves the waiting to the write.
        if (ready <= 0) return true;
        return watched[1].revents == 0;
    }
}

}  // namespace vernolak
