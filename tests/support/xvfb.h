/* A private X server for tests that open the program's real window. */
#pragma once

#include <string>

struct XvfbServer {
    int pid = -1;
    std::string display;  /* ":N", empty when the server did not start */
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;
};
