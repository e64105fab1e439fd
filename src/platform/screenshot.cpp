/*
 * Saves what the window shows as a PNG file. take_screenshot gets the local date and time and a
 * folder. screenshot_save then reads the shown frame back from the renderer and compares it pixel
 * by pixel with the FrameBuffer through the Palette. If nothing differs it writes the palette
 * indices and the Palette, otherwise plain RGB. File names come from the time, and numbered
 * variants are tried so nothing that exists is written over. A file not written whole is removed.
 * Each failure is logged and gives back none. The caller owns any path returned.
 */
#include "platform/screenshot.h"

#include "base/fatal.h"
#include "platform/video.h"
#include "resources/file_io.h"
#include "resources/png_encoder.h"

#include <cerrno>
#include <cstring>

/* Shots taken in one second are numbered up to this; beyond it something
 * other than screenshots is filling the folder. */
static constexpr int MAX_SHOTS_PER_SECOND = 999;

// Passed to shot_path through file_create_first_free's context pointer. It holds a reference to
// when, so it lives only for the call.
struct ShotName {
    const char *folder;
    const SDL_DateTime &when;
};

/* The shot's name, with "-2", "-3", ... from the second attempt on. */
static char *shot_path(int attempt, const void *context)
{
    const ShotName &name = *(const ShotName *)context;
    const size_t length = SDL_strlen(name.folder);
    // A slash is added only when the folder lacks one, so "shots" and "shots/" both give
    // "shots/stahlport-...".
    const char *separator = length > 0 && name.folder[length - 1] == '/' ? "" : "/";
    char suffix[16] = "";
    // Attempt 0 has no suffix. Attempt 1 gives "-2", so the second shot in one second ends
    // "-2.png".
    if (attempt > 0) {
        SDL_snprintf(suffix, sizeof suffix, "-%d", attempt + 1);
    }
    const SDL_DateTime &when = name.when;
    return format_alloc("%s%sstahlport-%04d-%02d-%02d-%02d%02d%02d%s.png", name.folder, separator, (int)when.year,
                        (int)when.month, (int)when.day, (int)when.hour, (int)when.minute, (int)when.second, suffix);
}

FILE *screenshot_create_file(const char *folder, const SDL_DateTime &when, char **path)
{
    const ShotName name = {folder, when};
    FILE *file = file_create_first_free(shot_path, &name, MAX_SHOTS_PER_SECOND, path);
    if (!file) {
        // EEXIST here means every numbered name up to MAX_SHOTS_PER_SECOND was taken.
        if (errno == EEXIST) {
            SDL_SetError("%d shots of this second are already in %s", MAX_SHOTS_PER_SECOND, folder);
        } else {
            SDL_SetError("cannot create a file in %s: %s", folder, std::strerror(errno));
        }
    }
    return file;
}

/* What the window shows as RGB bytes; none, with SDL's error set, when there is
 * no frame on screen or it cannot be read back. */
static SDL_Surface *read_composed_frame()
{
    if (!video.renderer || !video.target_texture) {
        SDL_SetError("no frame is on screen yet");
        return nullptr;
    }
    /* The detailed view is on screen at the window's own size. */
    SDL_Texture *shown = video.detail_shown ? video.window_texture : video.target_texture;
    // SDL_RenderReadPixels reads the current render target, so the texture shown is made the
    // target and the caller's target is restored afterwards, also when reading fails.
    SDL_Texture *previous = SDL_GetRenderTarget(video.renderer);
    if (!SDL_SetRenderTarget(video.renderer, shown)) {
        return nullptr;
    }
    SDL_Surface *read = SDL_RenderReadPixels(video.renderer, nullptr);
    SDL_SetRenderTarget(video.renderer, previous);
    if (!read) {
        return nullptr;
    }
    // Three bytes per pixel, so shows_frame_alone and PNG_LAYOUT_RGB can find pixel x at 3 * x.
    SDL_Surface *rgb = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGB24);
    SDL_DestroySurface(read);
    return rgb;
}

/* The Palette's colours as SDL converts the FrameBuffer through them. */
static void palette_triples(uint8_t triples[768])
{
    // Entries beyond the Palette's ncolors, or all of them with no Palette, stay black.
    SDL_memset(triples, 0, 768);
    const SDL_Palette *palette = video.frame_palette;
    for (int i = 0; palette && i < palette->ncolors && i < 256; i++) {
        triples[3 * i] = palette->colors[i].r;
        triples[3 * i + 1] = palette->colors[i].g;
        triples[3 * i + 2] = palette->colors[i].b;
    }
}

/* Whether the composed frame is the FrameBuffer through the Palette with
 * nothing drawn over it. */
static bool shows_frame_alone(const SDL_Surface *rgb, const uint8_t *triples)
{
    const FrameBuffer &frame = frame_buffer;
    // A read-back at another size, such as the detailed view at the window's size, never counts as
    // the frame alone.
    if (!frame.pixels || rgb->w != frame.view_width || rgb->h != frame.frame_height) {
        return false;
    }
    for (int y = 0; y < rgb->h; y++) {
        const uint8_t *indices = frame.pixels + frame.row_offsets[y];
        const uint8_t *shown = (const uint8_t *)rgb->pixels + (ptrdiff_t)y * rgb->pitch;
        for (int x = 0; x < rgb->w; x++) {
            // A pixel drawn over the frame in exactly the colour its index already shows is not
            // told apart and still passes.
            if (SDL_memcmp(triples + 3 * indices[x], shown + 3 * x, 3) != 0) {
                return false;
            }
        }
    }
    return true;
}

static bool write_to_file(void *file, const uint8_t *bytes, size_t size)
{
    return std::fwrite(bytes, 1, size, (FILE *)file) == size;
}

/* Creates the file and writes the image; a file that could not be written
 * whole is removed. */
static char *write_shot(const char *folder, const SDL_DateTime &when, const PngImage &image)
{
    if (!SDL_CreateDirectory(folder)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Screenshot not saved: no folder %s: %s", folder, SDL_GetError());
        return nullptr;
    }
    char *path = nullptr;
    FILE *file = screenshot_create_file(folder, when, &path);
    if (!file) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Screenshot not saved: %s", SDL_GetError());
        return nullptr;
    }
    // Cleared so that a failure without errno set can be reported as an encoding failure rather
    // than a stale error.
    errno = 0;
    bool written = png_write(image, write_to_file, file);
    int error = errno;
    // A failed close counts only when writing succeeded, so the first error is the one logged.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Screenshot not saved: writing %s failed: %s", path,
                     error ? std::strerror(error) : "the image could not be encoded");
        SDL_RemovePath(path);
        SDL_free(path);
        return nullptr;
    }
    return path;
}

char *screenshot_save(const char *folder, const SDL_DateTime &when)
{
    SDL_Surface *rgb = read_composed_frame();
    if (!rgb) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Screenshot not taken: %s", SDL_GetError());
        return nullptr;
    }
    uint8_t triples[768];
    palette_triples(triples);
    PngImage image = {(const uint8_t *)rgb->pixels, rgb->w, rgb->h, rgb->pitch, PNG_LAYOUT_RGB, nullptr};
    if (shows_frame_alone(rgb, triples)) {
        // Width and height equal the FrameBuffer's by the check above, so its pixels and pitch can
        // be written directly.
        image = {frame_buffer.pixels, rgb->w, rgb->h, frame_buffer.pitch, PNG_LAYOUT_INDEXED, triples};
    }
    char *path = write_shot(folder, when, image);
    // Destroyed only after writing, since the RGB image points into this surface.
    SDL_DestroySurface(rgb);
    return path;
}

/* ~/Pictures is where other programs put pictures on a desktop without a
 * user-dirs file. */
char *screenshot_folder()
{
    const char *pictures = SDL_GetUserFolder(SDL_FOLDER_PICTURES);
    const char *home = pictures ? nullptr : SDL_GetUserFolder(SDL_FOLDER_HOME);
    char *folder = pictures ? format_alloc("%sstahlport/", pictures)
                   : home   ? format_alloc("%sPictures/stahlport/", home)
                            : nullptr;
    // Only a pictures folder that could be created is used. The preferences fallback is returned
    // without being created here, and write_shot creates it.
    if (folder && SDL_CreateDirectory(folder)) {
        return folder;
    }
    SDL_free(folder);
    char *preferences = SDL_GetPrefPath(nullptr, "stahlport");
    folder = preferences ? format_alloc("%sscreenshots/", preferences) : nullptr;
    SDL_free(preferences);
    return folder;
}

void take_screenshot()
{
    SDL_Time now = 0;
    SDL_DateTime when;
    // The last argument asks for local time, which names the file.
    if (!SDL_GetCurrentTime(&now) || !SDL_TimeToDateTime(now, &when, true)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Screenshot not saved: no time of day: %s", SDL_GetError());
        return;
    }
    char *folder = screenshot_folder();
    if (!folder) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Screenshot not saved: no folder for it: %s", SDL_GetError());
        return;
    }
    char *path = screenshot_save(folder, when);
    if (path) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "screenshot %s", path);
    }
    SDL_free(path);
    SDL_free(folder);
}
