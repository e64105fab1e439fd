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
