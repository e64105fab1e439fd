/* Small helpers shared by the resource archive tests. */
#pragma once

#include "base/byte_order.h"
#include "resources/resource_file.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"

#include <memory>
#include <string>

/* Lets unique_ptr close files through resource_file_close, so a failing ASSERT does not leave a
   file open. */
struct ResourceFileCloser {
    void operator()(ResourceFile *file) const { resource_file_close(file); }
};
using ResourceFilePtr = std::unique_ptr<ResourceFile, ResourceFileCloser>;

/* A rejected file gives an empty pointer. */
inline ResourceFilePtr open_resources(const std::string &path) { return ResourceFilePtr(resource_file_open(path.c_str(), nullptr)); }

/* Writes the bytes under name in the folder and opens them. */
inline ResourceFilePtr open_bytes(const TempFolder &folder, const Bytes &bytes, const std::string &name = "file")
{
    return open_resources(folder.write(name, bytes));
}

inline uint32_t byte_at_be32(const Bytes &bytes, size_t at) { return read_be32(bytes.data() + at); }
