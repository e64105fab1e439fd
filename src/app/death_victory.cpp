/*
 * Plays the death and victory sequences. Each one sets view state or the overlay in frame_inputs,
 * then redraws the 3D view at game_state's heading. It paces itself with wait_next_tick and, where
 * it waits for the player, polls events through the system filter until a press. death_sequence
 * must run after the lives count is lowered, since it picks refill or game over from what remains.
 */
#include "app/between_levels.h"

#include "audio/audio.h"
#include "hud/status_bar.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "world/actors.h"
#include "world/death_victory.h"

static constexpr uint16_t SOUND_PLAYER_DIES = 156;
static constexpr uint16_t DEAD_FACE = 9;

static uint32_t tick_count()
{
    // SDL's nanosecond clock as a 60 Hz count: 0.5 s gives 30.
    return (uint32_t)(SDL_GetTicksNS() * 60 / 1000000000u);
}

static void render_heading()
{
    view.view_heading = game_state.angle;
    render_view();
}

/* Tick by tick, by the ticks that actually passed, then square on. */
static void turn_toward_killer()
{
    const uint16_t target = point_to_angle(actors_state.killer_x, actors_state.killer_y);
    // target is in finer units than game_state.angle; shifted down by 7 they compare, and an equal
    // heading skips the turn.
    if ((target >> 7) == game_state.angle) {
        return;
    }
    const int16_t step = death_turn_step(target, game_state.angle);
    const uint16_t start = game_state.angle;
    uint32_t ticks = 0;
    uint32_t last = tick_count();
    while (ticks < DEATH_TURN_TICKS) {
        wait_next_tick();
        const uint32_t now = tick_count();
        // Counting the ticks that passed rather than loop turns keeps a slow frame from
        // lengthening the turn; the clamp stops it overshooting.
        ticks += now - last;
        last = now;
        if (ticks > DEATH_TURN_TICKS) {
            ticks = DEATH_TURN_TICKS;
        }
        game_state.angle = death_turn_heading(start, step, (uint16_t)ticks);
        render_heading();
    }
    // Sets the exact target, whatever death_turn_heading left after the last step.
    game_state.angle = (uint16_t)(target >> 7);
    render_heading();
}

/* The centred shape grows, then swings one step a tick until a press. */
static void pulse_overlay(uint16_t shape, const OverlayPulse &pulse)
{
    frame_inputs.overlay_sprite = shape;
    // The growth draws without waiting or reading events, so a press can only end the swing that
    // follows.
    for (uint16_t scale = pulse.grow; scale < pulse.high; scale = (uint16_t)(scale + pulse.grow)) {
        frame_inputs.overlay_scale = scale;
        render_heading();
    }
    frame_inputs.overlay_scale = pulse.high;
    bool falling = true;
    for (;;) {
        render_heading();
        frame_inputs.overlay_scale = overlay_pulse_next(pulse, frame_inputs.overlay_scale, falling);
        wait_next_tick();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!filter_system_event(&event) && event_is_press(event)) {
                return;
            }
        }
    }
}

void death_sequence()
{
    death_lower_weapon();
    play_sound(SOUND_PLAYER_DIES);
    play.face_frame = DEAD_FACE;
    status_draw_face();
    turn_toward_killer();
    if (game_state.lives > 0) {
        wait_for_any_press();
        death_refill();
    } else {
        pulse_overlay(GAME_OVER_SHAPE, GAME_OVER_PULSE);
    }
    fade_to_black();
}

void victory_sequence()
{
    pulse_overlay(VICTORY_SHAPE, VICTORY_PULSE);
}
