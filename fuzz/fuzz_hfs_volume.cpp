/* The volume reader on arbitrary image bytes: finding the volume, the
 * catalog and extents-overflow walks, and every fork of every file. */
#include "resources/hfs_volume.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    FILE *image = fmemopen((void *)data, size, "rb");
    if (!image) {
        return 0;
    }
    HfsVolume *volume = nullptr;
    const char *error = nullptr;
    if (hfs_volume_open(image, &volume, &error) == HFS_OPENED) {
        for (int i = 0; i < hfs_file_count(volume); i++) {
            for (HfsForkKind fork : {HFS_DATA_FORK, HFS_RESOURCE_FORK}) {
                uint32_t length = 0;
                SDL_free(hfs_read_fork(volume, hfs_file(volume, i), fork, &length, &error));
            }
        }
        hfs_volume_close(volume);
    } else if (!error) {
        __builtin_trap();  /* every refusal says why */
    }
    fclose(image);
    return 0;
}
