/* Classic Mac volume images built by Debian's hfsutils, an independent
 * writer of the format; the writer library wraps them as real images come. */
#pragma once

#include "support/temp_folder.h"
#include "writer/hfs_writer.h"

#include <cstdint>
#include <string>
#include <vector>

/* Whether hformat and its companions are installed. */
bool have_hfsutils();

/* One image in a temporary folder, changed by one hfsutils command after
 * another. HFS paths are absolute from the volume, ":Folder:File", with
 * names as Mac Roman bytes. Each call is false when the command fails;
 * `last_error` then holds what it printed. */
struct HfsImageBuilder {
    const TempFolder &folder;
    std::string image;
    std::string last_error;

    HfsImageBuilder(const TempFolder &folder, const std::string &file_name);
    bool format(const std::string &volume_name, uint32_t kilobytes);
    bool make_folder(const std::string &hfs_path);
    /* Puts both forks, type and creator of a MacBinary file at hfs_path. */
    bool copy_macbinary(const std::vector<uint8_t> &macbinary, const std::string &hfs_path);
    bool remove(const std::string &hfs_path);
    bool rename(const std::string &from, const std::string &to);
    std::vector<uint8_t> bytes() const;

private:
    bool run(const char *program, const std::vector<std::string> &args);
};
