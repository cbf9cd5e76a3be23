// A named pipe where a file of the game should be, and a bounded wait for a reader of it. A reader
// that opens the pipe the ordinary way waits for a writer that never comes; the wait below plays
// that writer after a generous while, so such a reader fails its test instead of hanging it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace tk::testing {

inline bool MakeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// True when `call` came back by itself while nothing wrote to `fifo`.
inline bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& call) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread reader([&] {
        call();
        done.set_value();
    });
    const bool returned = finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!returned) {
        // A writer that comes and goes releases a reader held in open(); it then reads the end.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    reader.join();
    return returned;
}

}  // namespace tk::testing
