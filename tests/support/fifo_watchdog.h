/* A FIFO for tests of code that must never wait on one. Opening a FIFO for
 * reading waits for a writer, which may never come; if something is still
 * waiting on it after the watchdog's time, the watchdog opens it for
 * writing and closes it again, so that the reader goes on (to an empty
 * end) and the test can finish and fail instead of hanging. */
#pragma once

#include <atomic>
#include <string>
#include <thread>

struct FifoWatchdog {
    std::string path;
    /* Makes the FIFO at `path` (which must not exist) and starts watching. */
    explicit FifoWatchdog(std::string fifo_path, int seconds = 3);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;
    bool made() const { return made_fifo; }
    /* Whether a reader had to be released. */
    bool fired() const { return released.load(); }

private:
    bool made_fifo = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    std::thread watcher;
};
