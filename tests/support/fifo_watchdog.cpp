#include "support/fifo_watchdog.h"

#include <chrono>

#ifdef _WIN32
#include <windows.h>

/* Windows has no FIFOs in folders; its named pipe, "\\.\pipe\NAME", is the
 * path that waits on a writer. The pipe stands for the FIFO under a name
 * made from the path asked for, and the path becomes the pipe's. Any
 * reader that connects is released at once: on Windows a pipe must not
 * even be opened. */
FifoWatchdog::FifoWatchdog(std::string fifo_path, int) : path(std::move(fifo_path))
{
    std::string name = "\\\\.\\pipe\\stahlport-test-" + std::to_string(GetCurrentProcessId()) + "-";
    for (char c : path) {
        name += c == '/' || c == '\\' || c == ':' ? '_' : c;
    }
    path = name;
    HANDLE pipe = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0, 0, 0,
                                   nullptr);
    made_fifo = pipe != INVALID_HANDLE_VALUE;
    watcher = std::thread([this, pipe] {
        while (made_fifo && !stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() == ERROR_PIPE_CONNECTED) {
                released.store(true);
                DisconnectNamedPipe(pipe);
            }
        }
        if (made_fifo) {
            CloseHandle(pipe);
        }
    });
}

FifoWatchdog::~FifoWatchdog()
{
    stop.store(true);
    watcher.join();
}
#else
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
#endif
