/* A resource file over bytes in memory, indexed the way the resource map
 * parser indexes a real one, for fuzz targets that feed one loader. */
#pragma once

#include "resources/resource_file.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <vector>

struct MemoryResource {
    uint32_t type;
    uint16_t id;
    const uint8_t *bytes;
    size_t length;
};

/* Types must come in ascending code order and ids ascending within a type.
 * The blob must outlive the file; resource_file_close frees the rest. */
inline ResourceFile *memory_fork(std::vector<uint8_t> &blob, const std::vector<MemoryResource> &list)
{
    size_t type_count = 0;
    for (size_t i = 0; i < list.size(); i++) {
        type_count += i == 0 || list[i].type != list[i - 1].type;
    }
    const size_t size = sizeof(ResourceFile) + sizeof(ResourceType) * type_count + sizeof(ResourceEntry) * list.size();
    ResourceFile *file = (ResourceFile *)SDL_calloc(1, size);
    ResourceType *types = (ResourceType *)(file + 1);
    ResourceEntry *entries = (ResourceEntry *)(types + type_count);
    blob.clear();
    for (const MemoryResource &r : list) {
        blob.insert(blob.end(), r.bytes, r.bytes + r.length);
    }
    uint32_t offset = 0;
    ResourceType *type = types - 1;
    for (size_t i = 0; i < list.size(); i++) {
        if (i == 0 || list[i].type != list[i - 1].type) {
            (++type)->code = list[i].type;
            type->entries = &entries[i];
        }
        type->count++;
        entries[i].id = list[i].id;
        entries[i].offset = offset;
        entries[i].length = (uint32_t)list[i].length;
        offset += (uint32_t)list[i].length;
    }
    file->type_count = (uint16_t)type_count;
    file->types = types;
    /* fmemopen refuses an empty buffer. */
    blob.push_back(0);
    file->file = fmemopen(blob.data(), blob.size(), "rb");
    return file;
}
