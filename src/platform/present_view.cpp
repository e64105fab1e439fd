#include "platform/video.h"

#include "base/catalogue.h"
#include "renderer/render.h"

void render_view()
{
    render_frame();
    present_frame();
    if (frame_inputs.palette_reset_pending) {
        fade_to_palette(PLAY_PALETTE_ID);
        frame_inputs.palette_reset_pending = 0;
    }
}
