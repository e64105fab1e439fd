#include "support/xvfb.h"

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <string>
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
    /* The number and its line feed arrive in two writes; closing the pipe
     * between them would kill the server with a broken pipe. */
    std::string reply;
    pollfd ready = {fds[0], POLLIN, 0};
    char chunk[16];
    ssize_t got = 0;
    while (reply.find('\n') == std::string::npos && poll(&ready, 1, 10000) > 0 &&
           (got = read(fds[0], chunk, sizeof chunk)) > 0) {
        reply.append(chunk, (size_t)got);
    }
    close(fds[0]);
    if (reply.find('\n') != std::string::npos) {
        display = ":" + reply.substr(0, reply.find('\n'));
    }
}

XvfbServer::~XvfbServer()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
