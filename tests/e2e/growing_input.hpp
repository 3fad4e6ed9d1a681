// An input that grows between a program's two passes: a named pipe that gives one text
// to the program's first opening and another to its second, which is known to come
// after a marker file (an output the program creates between its passes) exists.
#pragma once

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace e2e {

inline void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

inline void growingInput(const std::string& dir, const std::string& name, const std::string& first,
                         const std::string& second, const std::string& marker) {
    std::string path = dir + "/" + name;
    std::string markerPath = dir + "/" + marker;
    if (mkfifo(path.c_str(), 0644) != 0) return;
    if (fork() != 0) return;
    alarm(30);  // never outlives a program that stops early
    int fd = open(path.c_str(), O_WRONLY);
    writeAll(fd, first);
    close(fd);
    while (access(markerPath.c_str(), F_OK) != 0) usleep(1000);
    fd = open(path.c_str(), O_WRONLY);
    writeAll(fd, second);
    close(fd);
    _exit(0);
}

// The same for a program that opens its input again before it creates any file: the
// second text is given once the first opening has been closed (seen through inotify),
// to the opening that follows.
inline void growingInputOnReopen(const std::string& dir, const std::string& name, const std::string& first,
                                 const std::string& second) {
    std::string path = dir + "/" + name;
    if (mkfifo(path.c_str(), 0644) != 0) return;
    if (fork() != 0) return;
    alarm(30);
    int watch = inotify_init();
    if (watch < 0 || inotify_add_watch(watch, path.c_str(), IN_CLOSE_NOWRITE) < 0) _exit(1);
    int fd = open(path.c_str(), O_WRONLY);
    writeAll(fd, first);
    close(fd);
    alignas(inotify_event) char events[4096];
    if (read(watch, events, sizeof events) <= 0) _exit(1);  // the reader closed its first opening
    fd = open(path.c_str(), O_WRONLY);
    writeAll(fd, second);
    close(fd);
    _exit(0);
}

}  // namespace e2e
