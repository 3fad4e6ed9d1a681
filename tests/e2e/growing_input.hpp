// An input that grows between a program's two passes: a regular file that holds one text
// for the program's first opening and another from its second opening on. A fanotify
// listener holds the second opening until the file has been rewritten, so the change
// lands between the passes however fast the program runs. Permission events need
// CAP_SYS_ADMIN: without it the case is skipped (growingInputUnavailable).
#pragma once

#include <fcntl.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <string>

#include "runner.hpp"

namespace e2e {

inline void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Why growing inputs cannot be made here, or "" when they can.
inline std::string growingInputUnavailable() {
    int fd = fanotify_init(FAN_CLASS_CONTENT, O_RDWR);
    if (fd < 0) return "fanotify permission events are not available (needs CAP_SYS_ADMIN)";
    close(fd);
    return "";
}

inline void growingInput(const std::string& dir, const std::string& name, const std::string& first,
                         const std::string& second) {
    std::string path = dir + "/" + name;
    writeFile(path, first);
    int group = fanotify_init(FAN_CLASS_CONTENT, O_RDWR);
    if (group < 0) return;
    if (fanotify_mark(group, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, path.c_str()) != 0 || fork() != 0) {
        close(group);  // the listener holds its own copy
        return;
    }
    alarm(30);  // never outlives a program that stops early
    alignas(fanotify_event_metadata) char buffer[4096];
    for (int openings = 0; openings < 2;) {
        ssize_t n = read(group, buffer, sizeof buffer);
        if (n <= 0) _exit(1);
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (; FAN_EVENT_OK(event, n); event = FAN_EVENT_NEXT(event, n)) {
            if (!(event->mask & FAN_OPEN_PERM)) continue;
            if (++openings == 2 && ftruncate(event->fd, 0) == 0) {
                lseek(event->fd, 0, SEEK_SET);
                writeAll(event->fd, second);
            }
            fanotify_response allow{event->fd, FAN_ALLOW};
            if (write(group, &allow, sizeof allow) != sizeof allow) _exit(1);
            close(event->fd);
        }
    }
    _exit(0);
}

}  // namespace e2e
