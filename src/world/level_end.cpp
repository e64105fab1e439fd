/*
 * Performs the state changes between periods of play in a fixed order: a death's life loss and
 * refill, and a finished level's next level, bonus and game totals. level_end_finished picks the
 * next level and pays the bonus while the finished level is still current; level_end_go_on leaves
 * it afterwards.
 */
#include "world/level_end.h"

#include "assets/game_tables.h"
#include "renderer/walls.h"
#include "state/game_state.h"
#include "world/actors.h"
#include "world/death_victory.h"
#include "world/play.h"
#include "world/score.h"
#include "world/tally.h"

static constexpr uint16_t PERFECT_PERCENT = 100;

void level_end_face_killer()
{
    // The shift by 7 puts the heading on the 0..511 scale that game_state.angle uses in the death
    // turn.
    game_state.angle = (uint16_t)(point_to_angle(actors_state.killer_x, actors_state.killer_y) >> 7);
}

bool level_end_death()
{
    GameState &g = game_state;
    g.lives--;
    death_lower_weapon();
    level_end_face_killer();
    // Checked after the decrement: with 1 life left the death ends the game, and no refill is
    // done.
    if (g.lives == 0) {
        return false;
    }
    death_refill();
    return true;
}

bool level_end_tallied()
{
    return game_state.outcome != OUTCOME_WARP;
}

uint32_t level_end_bonus()
{
    const GameState &g = game_state;
    const LevelEntry *entry = level_entry(g.level);
    const uint16_t par = entry ? entry->par : 0;
    const uint16_t seconds = tally_seconds(g.level_time);
    // A level with no entry gets par 0, so no time bonus is paid.
    uint32_t bonus = seconds < par ? time_bonus(seconds, par) : 0;
    const uint16_t ratios[] = {tally_percent(g.treasures_found, g.treasures_total), tally_percent(g.kills, g.kills_total),
                               tally_percent(g.secrets_found, g.secrets_total)};
    for (uint16_t percent : ratios) {
        if (percent == PERFECT_PERCENT) {
            bonus += PERFECT_RATIO_BONUS;
        }
    }
    return bonus;
}

LevelEndNext level_end_finished()
{
    GameState &g = game_state;
    // Chosen first: following_level reads outcome, and for the level skip it returns next_level as
    // the cheat set it.
    g.next_level = following_level();
    if (level_end_tallied()) {
        add_points(level_end_bonus());
        add_level_to_game_totals();
    }
    if (g.next_level == LEVEL_NONE) {
        return LEVEL_END_VICTORY;
    }
    if (!level_entry(g.next_level)) {
        return LEVEL_END_BROKEN;
    }
    return LEVEL_END_NEXT_LEVEL;
}

void level_end_go_on()
{
    level_leave();
    game_state.level = game_state.next_level;
}
