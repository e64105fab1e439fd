#include "support/fifo_watchdog.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoWatchdog::FifoWatchdog(std::string fifo_path, int seconds) : path(std::move(fifo_path))
{
    made_fifo = mkfifo(path.c_str(), 0600) == 0;
    watcher = std::thread([this, seconds] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline) {
                continue;
            }
            /* Succeeds only while a reader has the FIFO open or is
             * waiting in its open. */
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released.store(true);
                close(fd);
            }
        }
    });
}

FifoWatchdog::~FifoWatchdog()
{
    stop.store(true);
    watcher.join();
    unlink(path.c_str());
}
