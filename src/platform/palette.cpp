/*
 * Loads palettes from game data into video.current_colors and pushes them to the shared frame
 * palette, either at once or as a fade. apply_colors builds SDL's 256-entry table from 768 bytes
 * of red, green and blue triples. fade_to_colors moves from the current colours to a target in
 * FADE_STEPS ticks and presents each step. It updates current_colors as it goes, so a later fade
 * starts where the last one stopped.
 */
#include "base/fatal.h"
#include "platform/events.h"
#include "platform/video.h"
#include "resources/game_data.h"

constexpr int FADE_STEPS = 16;

void apply_colors(const uint8_t *colors)
{
    SDL_Color table[256];
    /* Entry 0 is always white, and a blue of 0 becomes 1, whatever the data
     * says: the original display treated both specially. */
    table[0] = {255, 255, 255, 255};
    for (int k = 1; k < 256; k++) {
        const uint8_t blue = colors[3 * k + 2];
        table[k] = {colors[3 * k], colors[3 * k + 1], (uint8_t)(blue ? blue : 1), 255};
    }
    if (video.frame_palette) {
        SDL_SetPaletteColors(video.frame_palette, table, 0, 256);
    }
}

static ResourceEntry *load_palette(uint16_t id)
{
    return game_data_load_at_least(id, sizeof video.current_colors);
}

void set_palette(uint16_t id)
{
    const ResourceEntry *entry = load_palette(id);
    if (!entry) {
        return;
    }
    SDL_memcpy(video.current_colors, entry->data, sizeof video.current_colors);
    apply_colors(video.current_colors);
    game_data_release(id);
}

static void drain_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        filter_system_event(&event);
    }
}

void fade_to_colors(const uint8_t *target)
{
    // An identical target returns before any frame is presented or any tick is waited for.
    if (!target || SDL_memcmp(target, video.current_colors, sizeof video.current_colors) == 0) {
        return;
    }
    uint8_t start[768];
    SDL_memcpy(start, video.current_colors, sizeof start);
    for (int step = 1; step <= FADE_STEPS; step++) {
        for (int i = 0; i < 768; i++) {
            const int diff = (int)target[i] - (int)start[i];
            // Each channel moves in a straight line, dividing the full product once; e.g. start 0
            // and target 64 give 4 at step 1 and exactly 64 at step 16.
            video.current_colors[i] = (uint8_t)(start[i] + diff * step / FADE_STEPS);
        }
        apply_colors(video.current_colors);
        present_current();
        wait_next_tick();
        /* Presses made during a fade are deliberately lost. */
        drain_events();
    }
}

void fade_to_palette(uint16_t id)
{
    const ResourceEntry *entry = load_palette(id);
    if (!entry) {
        return;
    }
    uint8_t target[768];
    // The target is copied out before the resource is released, so the fade does not read released
    // data.
    SDL_memcpy(target, entry->data, sizeof target);
    game_data_release(id);
    fade_to_colors(target);
}

void fade_to_black()
{
    uint8_t black[768] = {255, 255, 255};
    fade_to_colors(black);
}
