/*
 * Spawns programs with posix_spawn and either captures their standard output and error through
 * pipes until they end, or sends both to files for a later wait. Both paths go through spawn,
 * which puts the program path in argv[0] and passes an environment merged from the current one and
 * the caller's changes. run_program polls both pipes until both close or its deadline passes, then
 * reaps the child. start_program returns at once, and wait_program polls waitpid against its own
 * deadline.
 */
#include "support/run_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// An inherited entry is dropped when any extra entry sets the same name or is "-" followed by that
// name. With extra {"HOME=/t", "-LANG"}, the old HOME and LANG go and HOME=/t is appended. Removal
// entries are never passed on.
static std::vector<std::string> merged_environment(const std::vector<std::string> &extra)
{
    std::vector<std::string> result;
    for (char **e = environ; *e; e++) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string &x : extra) {
            replaced = replaced || x.substr(0, x.find('=')) == name || x == "-" + name;
        }
        if (!replaced) {
            result.push_back(entry);
        }
    }
    for (const std::string &x : extra) {
        if (x[0] != '-') {
            result.push_back(x);
        }
    }
    return result;
}

// The pointers point into `strings`, which must outlive the result and keep its size. The trailing
// null ends the array, as exec expects.
static std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (std::string &s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

/* Spawns program with args and the merged environment; 0 on failure. */
static pid_t spawn(const std::string &program, const std::vector<std::string> &args,
                   const std::vector<std::string> &env, const posix_spawn_file_actions_t &actions)
{
    std::vector<std::string> argv_strings = {program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = merged_environment(env);
    std::vector<char *> argv = pointers(argv_strings);
    std::vector<char *> envp = pointers(env_strings);
    pid_t pid = 0;
    // posix_spawn does not search the path, so program has to name the file itself.
    return posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

ProgramResult run_program(const std::string &program, const std::vector<std::string> &args,
                          const std::vector<std::string> &env, int timeout_seconds)
{
    // Stays a failure, with exit status -1 and empty output, when the pipes or the spawn fail.
    ProgramResult result = {-1, "", ""};
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the write ends as descriptors 1 and 2 and closes its copies of the read ends.
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    const pid_t pid = spawn(program, args, env, actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends at once. Otherwise its own copies would keep the pipes open
    // and the reads would never reach end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (pid == 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    bool timed_out = false;
    // Reading both pipes in turn keeps a child that fills one pipe from blocking while the parent
    // waits on the other.
    while (open_count > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed, the child is killed and reading stops. timed_out then
        // keeps the exit status at -1.
        if (left.count() <= 0) {
            timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // An interrupted poll goes around again with the time that is left, and any other poll
        // error stops reading.
        if (poll(fds, 2, (int)left.count()) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; i++) {
            // POLLHUP counts as readable, so the final read returns 0 and the pipe is closed. A
            // read error closes it too.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    sinks[i]->append(buffer, (size_t)got);
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    open_count--;
                }
            }
        }
    }
    for (pollfd &fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int status = 0;
    // The child is reaped here even after a kill, and only a normal exit sets the status.
    waitpid(pid, &status, 0);
    if (!timed_out && WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    }
    return result;
}

RunningProgram start_program(const std::string &program, const std::vector<std::string> &args,
                             const std::vector<std::string> &env, const std::string &out_path,
                             const std::string &err_path)
{
    RunningProgram running = {-1, out_path, err_path};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn(program, args, env, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid != 0) {
        running.pid = pid;
    }
    return running;
}

int wait_program(const RunningProgram &running, int timeout_seconds)
{
    if (running.pid < 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    // WNOHANG returns 0 while the child runs. The wait polls every 20 ms and, past the deadline,
    // kills and reaps the child.
    while (waitpid(running.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(running.pid, SIGKILL);
            waitpid(running.pid, &status, 0);
            return -1;
        }
        usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
