#include "support/xvfb.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

/* Xvfb picks a free display itself and writes its number to the
 * -displayfd descriptor once it accepts connections, so parallel tests
 * never race for one. */
XvfbServer::XvfbServer()
{
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char *argv[] = {(char *)"Xvfb", (char *)"-displayfd", (char *)"3", (char *)"-screen", (char *)"0",
                    (char *)"1024x768x24", (char *)"-nolisten", (char *)"tcp", nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }
    pid = child;
    pollfd ready = {fds[0], POLLIN, 0};
    char number[16] = {};
    if (poll(&ready, 1, 10000) > 0) {
        const ssize_t got = read(fds[0], number, sizeof number - 1);
        if (got > 0) {
            display = ":" + std::string(number, number + got);
            while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) {
                display.pop_back();
            }
        }
    }
    close(fds[0]);
}

XvfbServer::~XvfbServer()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

bool have_program(const std::string &name)
{
    const std::string command = "command -v '" + name + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
