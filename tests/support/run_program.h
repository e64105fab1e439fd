/* Runs a program to completion with its standard output and error captured,
 * for tests that check what the game prints and its exit status. */
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    int exit_status;   /* -1 when killed by a signal or timed out */
    std::string out;
    std::string err;
};

/* `env` entries "NAME=value" are added to (or replace in) the current
 * environment; "-NAME" removes NAME. The program is killed after timeout_seconds. */
ProgramResult run_program(const std::string &program, const std::vector<std::string> &args,
                          const std::vector<std::string> &env = {}, int timeout_seconds = 30);

/* A program running in the background, its output going to files. */
struct RunningProgram {
    int pid;
    std::string out_path;
    std::string err_path;
};

/* Starts the program with output redirected to the two files; pid is -1
 * when it could not start. */
RunningProgram start_program(const std::string &program, const std::vector<std::string> &args,
                             const std::vector<std::string> &env, const std::string &out_path,
                             const std::string &err_path);

/* Waits for it to end: its exit status, or -1 when it was killed by a
 * signal or did not end in time (it is then killed). */
int wait_program(const RunningProgram &running, int timeout_seconds);
