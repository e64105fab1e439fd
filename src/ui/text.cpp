/*
 * Draws text in the built-in font. draw_text sets the pen, the clip rectangle and the colour
 * modulation of the font texture, then walks the UTF-8 string, handling line feeds itself and
 * passing every other code point to draw_glyph. draw_glyph turns tab, space and carriage return
 * into pen moves. For any other code point it looks up the glyph, renders the part clip_glyph
 * leaves inside the clip and advances the pen. text_state carries the pen between glyphs and keeps
 * its last values after the call.
 */
#include "platform/video.h"
#include "ui/font.h"
#include "ui/widgets.h"

// The pen starts at the origin, unclipped, with black modulation until text_colour is called.
TextState text_state = {0, 0, TEXT_UNCLIPPED, 0, 0, 0};

void text_colour(uint8_t r, uint8_t g, uint8_t b)
{
    text_state.r = r;
    text_state.g = g;
    text_state.b = b;
}

void draw_text(const char *text, int x, int y, const TextClip &clip)
{
    TextState &t = text_state;
    t.pen_x = (int16_t)x;
    t.pen_y = (int16_t)y;
    t.clip = clip;
    if (video.font_texture) {
        SDL_SetTextureColorMod(video.font_texture, t.r, t.g, t.b);
    }
    // SDL_StepUTF8 consumes bytes from `left` and returns 0 at the end of the string, which ends
    // the loop.
    size_t left = SDL_strlen(text);
    for (;;) {
        const uint32_t code_point = SDL_StepUTF8(&text, &left);
        if (code_point == 0) {
            return;
        }
        if (code_point == '\n') {
            t.pen_x = (int16_t)x;
            // A line feed returns the pen to the starting x, one FONT_LINE_HEIGHT lower.
            t.pen_y = (int16_t)(t.pen_y + FONT_LINE_HEIGHT);
        } else {
            draw_glyph(code_point);
        }
    }
}

/* The part of the glyph at the pen that lies inside the clip rectangle;
 * false when nothing does. */
static bool clip_glyph(const uint8_t *entry, SDL_FRect &source, SDL_FRect &destination)
{
    const TextState &t = text_state;
    const float x = (float)(t.pen_x + glyph_ox(entry));
    const float y = (float)(t.pen_y + glyph_oy(entry));
    const float left = SDL_max(x, t.clip.x);
    const float top = SDL_max(y, t.clip.y);
    const float right = SDL_min(x + (float)glyph_width(entry), t.clip.x + t.clip.w);
    const float bottom = SDL_min(y + (float)glyph_height(entry), t.clip.y + t.clip.h);
    if (right <= left || bottom <= top) {
        return false;
    }
    destination = {left, top, right - left, bottom - top};
    // The source rectangle moves by whatever was cut from the left and top. A glyph at x 10
    // clipped at x 12 starts 2 pixels into its atlas cell and is drawn 2 pixels narrower.
    source = {(float)entry[GLYPH_X] + (left - x), (float)entry[GLYPH_Y] + (top - y), right - left, bottom - top};
    return true;
}

void draw_glyph(uint32_t code_point)
{
    TextState &t = text_state;
    switch (code_point) {
    case '\t':
        // A tab moves to the smallest multiple of 16 at least 4 pixels ahead: a pen at 12 goes to
        // 16 and one at 13 goes to 32.
        t.pen_x = (int16_t)((t.pen_x + 19) & ~15);
        return;
    case ' ':
        t.pen_x = (int16_t)(t.pen_x + 4);
        return;
    case '\r':
        return;
    default:
        break;
    }
    const uint8_t *entry = glyph_table[glyph_index(code_point)];
    SDL_FRect source, destination;
    // The pen advances even when nothing is drawn, so clipped or missing glyphs keep the layout of
    // the rest of the line.
    if (video.font_texture && clip_glyph(entry, source, destination)) {
        SDL_RenderTexture(video.renderer, video.font_texture, &source, &destination);
    }
    t.pen_x = (int16_t)(t.pen_x + glyph_advance(entry));
}
