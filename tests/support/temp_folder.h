/* A fresh folder under the system's temporary folder, removed with its
 * contents when the fixture ends. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TempFolder {
    std::string path;  /* ends with '/' */
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    /* Writes bytes to path + name, creating subfolders; returns the full path. */
    std::string write(const std::string &name, const std::vector<uint8_t> &bytes) const;
    std::string write_text(const std::string &name, const std::string &text) const;
};

std::vector<uint8_t> read_file_bytes(const std::string &path);
