/* Container detection, the map parser, lookups and reads on arbitrary
 * bytes, including the game-data cache over the parsed file. */
#include "resources/game_data.h"
#include "resources/resource_file.h"

#include <SDL3/SDL.h>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    FILE *stream = fmemopen((void *)data, size, "rb");
    if (!stream) {
        return 0;
    }
    ResourceFile *file = resource_file_from_stream(stream);
    if (!file) {
        fclose(stream);
        return 0;
    }
    resources.main_file = file;
    for (uint16_t t = 0; t < file->type_count; t++) {
        const ResourceType &type = file->types[t];
        for (uint16_t e = 0; e < type.count; e++) {
            const uint16_t id = type.entries[e].id;
            /* Duplicate type codes may hide this entry, but never give
             * another id. */
            const ResourceEntry *found = resource_find(file, type.code, id);
            if (found && found->id != id) {
                __builtin_trap();
            }
            uint32_t length = 0;
            SDL_free(resource_read_copy(file, type.code, id, &length));
            if (game_data_load(id)) {
                game_data_release(id);
            }
        }
    }
    resources_close_all();
    return 0;
}
