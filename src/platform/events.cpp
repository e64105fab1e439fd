/*
 * Runs the shared filter that every event loop applies first, and keeps the pending file drop. The
 * filter stores gamepad axes into input.axes and passes pad plug and unplug events to the gamepad
 * code. It collects dropped paths into drops until SDL reports the drop complete, and takes a
 * screenshot on its key. Callers skip any event the filter returns true for. wait_for_any_press
 * polls until an event the filter leaves through is a press, and waits one tick after each empty
 * poll.
 */
#include "platform/events.h"

#include "base/fatal.h"
#include "platform/input.h"
#include "platform/screenshot.h"
#include "platform/video.h"

static void store_axis(const SDL_GamepadAxisEvent &event)
{
    switch (event.axis) {
    case SDL_GAMEPAD_AXIS_LEFTX: input.axes[AXIS_LEFT_X] = event.value; break;
    case SDL_GAMEPAD_AXIS_LEFTY: input.axes[AXIS_LEFT_Y] = event.value; break;
    case SDL_GAMEPAD_AXIS_RIGHTX: input.axes[AXIS_RIGHT_X] = event.value; break;
    case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: input.axes[AXIS_LEFT_TRIGGER] = event.value; break;
    case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER: input.axes[AXIS_RIGHT_TRIGGER] = event.value; break;
    default: break;  /* the right stick's vertical axis drives nothing */
    }
}

DropState drops;

bool drop_waiting() { return drops.complete && drops.count > 0; }

void drop_clear()
{
    for (int i = 0; i < drops.count; i++) {
        SDL_free(drops.paths[i]);
    }
    drops = DropState{};
}

static void drop_add(const char *path)
{
    // A file arriving after a completed drop starts a new drop, so the finished drop's paths are
    // freed first.
    if (drops.complete) {
        drop_clear();
    }
    // Paths beyond MAX_DROPPED_FILES are ignored; each stored path is a heap copy that drop_clear
    // frees.
    if (path && drops.count < MAX_DROPPED_FILES) {
        drops.paths[drops.count++] = SDL_strdup(path);
    }
}

bool filter_system_event(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_EVENT_DROP_FILE:
        drop_add(event->drop.data);
        return true;
    case SDL_EVENT_DROP_COMPLETE:
        drops.complete = true;
        return true;
    case SDL_EVENT_DROP_BEGIN:
    case SDL_EVENT_DROP_TEXT:
    case SDL_EVENT_DROP_POSITION:
        return true;
    case SDL_EVENT_QUIT:
        request_quit();
    case SDL_EVENT_WINDOW_RESIZED:
        present_again();
        return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        store_axis(event->gaxis);
        return true;
    case SDL_EVENT_GAMEPAD_ADDED:
        gamepad_added(event->gdevice.which);
        return true;
    case SDL_EVENT_GAMEPAD_REMOVED:
        gamepad_removed(event->gdevice.which);
        return true;
    case SDL_EVENT_KEY_DOWN:
        if (event->key.scancode != SCREENSHOT_KEY) {
            return false;
        }
        /* One shot per press, however long the key is held. */
        if (!event->key.repeat) {
            take_screenshot();
        }
        return true;
    // The release is consumed as well, so no loop sees any part of a screenshot keystroke.
    case SDL_EVENT_KEY_UP:
        return event->key.scancode == SCREENSHOT_KEY;
    default:
        return false;
    }
}

bool event_is_press(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN: return event.key.key != 0;
    case SDL_EVENT_MOUSE_BUTTON_DOWN: return event.button.button != 0;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN: return true;
    default: return false;
    }
}

void wait_for_any_press()
{
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!filter_system_event(&event) && event_is_press(event)) {
                return;
            }
        }
        wait_next_tick();
    }
}
