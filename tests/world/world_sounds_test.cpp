/* The sounds the world asks for, heard through the audio layer's
 * observer, on SDL's dummy audio device. An exclusive request clears every
 * channel already playing its sound and a plain one clears none, so a
 * test marks the channels as playing the sound it expects and looks
 * whether they were cleared. No sound has samples here: nothing is
 * started on a channel. */
#include "actor_fixture.h"
#include "audio/audio.h"
#include "audio/sound_table.h"
#include "state/level_view.h"
#include "state/settings.h"
#include "world/doors.h"
#include "world/items.h"
#include "world/play.h"
#include "world/player.h"
#include "world/pushwall.h"
#include "world/score.h"
#include "world/sound_ids.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <vector>

namespace {

// Collects every sound id the audio layer reports through its observer, in the order requested;
// the tests read and empty it through heard().
std::vector<uint16_t> heard_ids;

void hear(uint16_t id)
{
    heard_ids.push_back(id);
}

class WorldSounds : public ActorWorld {
protected:
    // Each test starts with a fresh audio device, the observer hooked and no ids recorded, on a
    // floor covering every tile the tests place things on, with the player at (10, 10).
    void SetUp() override
    {
        ActorWorld::SetUp();
        // The hint has to be set before the audio subsystem starts, or SDL picks a real driver.
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
        sound_table_free();
        audio_open();
        // A zero device means audio_open failed, and a failed assertion here stops the test before
        // its body runs.
        ASSERT_NE(audio.device, 0u);
        settings.sound_flags = SOUND_EFFECTS;
        audio.sound_observer = hear;
        heard_ids.clear();
        level_view.bsp = nullptr;
        level_view.bsp_count = 0;
        level_view.pushwall_segment = nullptr;
        lay_floor(1, 1, 40, 30);
        place_player(10, 10);
        game_state.max_ammo = 99;
    }
    void TearDown() override
    {
        // The observer is unhooked before closing, so no request made while closing reaches hear.
        audio.sound_observer = nullptr;
        audio_close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ActorWorld::TearDown();
    }

    /* Every channel playing `id`. */
    static void playing(uint16_t id) { std::fill(audio.channel_ids, audio.channel_ids + EFFECT_CHANNELS, id); }
    static bool still_playing(uint16_t id)
    {
        // True only while every effect channel still holds `id`; one cleared channel makes it
        // false, which is how an exclusive request is told from a plain one.
        return std::count(audio.channel_ids, audio.channel_ids + EFFECT_CHANNELS, id) == EFFECT_CHANNELS;
    }
    /* The sounds heard since the last call. */
    static std::vector<uint16_t> heard()
    {
        std::vector<uint16_t> h;
        // Swapping leaves heard_ids empty, so each call returns only what was asked for since the
        // one before.
        h.swap(heard_ids);
        return h;
    }
    using Ids = std::vector<uint16_t>;
};

TEST_F(WorldSounds, DoorsAreHeardOnlyWhenASideIsAwake)
{
    /* The player's area is 0. */
    const struct {
        uint16_t side_a, side_b;
        bool heard;
    } cases[] = {{0, 5, true}, {5, 0, true}, {5, 6, false}};
    for (const auto &c : cases) {
        // The trace number encodes the case, e.g. sides 5 and 0 give 50.
        SCOPED_TRACE(c.side_a * 10 + c.side_b);
        // Both counts are reset and the awake areas worked out again, so only the player's area 0
        // is awake and the door placed next is door 0.
        world.door_count = 0;
        world.connection_count = 0;
        mark_awake_areas();
        Door &door = place_door(20, 20);
        door.side_a = c.side_a;
        door.side_b = c.side_b;
        use_door(0);
        EXPECT_EQ(heard(), Ids{}) << "using it is silent";
        // The sound comes on the first update after use, not on use itself.
        update_doors();
        EXPECT_EQ(heard(), c.heard ? Ids{SOUND_DOOR} : Ids{}) << "starting to open";
        // Whatever the opening ticks ask for is gathered into the next heard(), so that check
        // proves the whole opening and the start of closing give one sound between them.
        while (door.state != DOOR_OPEN) {
            update_doors();
        }
        // One tick short of the open time, so the next update starts the door closing.
        door.timer = DOOR_OPEN_TICKS - 1;
        update_doors();
        ASSERT_EQ(door.state, DOOR_CLOSING);
        EXPECT_EQ(heard(), c.heard ? Ids{SOUND_DOOR} : Ids{}) << "starting to close";
        while (door.state != DOOR_CLOSED) {
            update_doors();
        }
        EXPECT_EQ(heard(), Ids{}) << "shutting";
    }
}

TEST_F(WorldSounds, ALockedDoorAnswersTheUseControl)
{
    const struct {
        uint16_t kind, keys;
        bool locked;
    } cases[] = {{2, 0, true}, {2, 1, false}, {4, 1, true}, {4, 2, false}, {0, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.keys);
        world.door_count = 0;
        place_door(20, 20, c.kind);
        game_state.keys = c.keys;
        use_door(0);
        EXPECT_EQ(heard(), c.locked ? Ids{SOUND_LOCKED} : Ids{});
    }
}

TEST_F(WorldSounds, APushwallRumblesThenStopsItsRumble)
{
    tile_at(30, 20) = TILE_PUSHWALL | TILE_WALL | TILE_SOLID;
    start_pushwall(30, 20, 1);
    EXPECT_EQ(heard(), Ids{SOUND_PUSHWALL});
    // Marked after the start, so only the stop can clear these channels.
    playing(SOUND_PUSHWALL);
    // 127 updates leave the block moving; the 128th brings it to rest.
    for (int tick = 1; tick < 128; tick++) {
        update_pushwall();
    }
    EXPECT_EQ(heard(), Ids{});
    EXPECT_TRUE(still_playing(SOUND_PUSHWALL));
    update_pushwall();
    EXPECT_EQ(heard(), Ids{SOUND_PUSHWALL_STOP});
    EXPECT_EQ(std::count(audio.channel_ids, audio.channel_ids + EFFECT_CHANNELS, SOUND_PUSHWALL), 0)
        << "the rumble is cut when the block comes to rest";
}

TEST_F(WorldSounds, PickupsPlainAndExclusive)
{
    const struct {
        uint16_t type, id;
        bool exclusive;
    } cases[] = {
        {140, 132, false}, {151, 129, false}, {152, 129, false}, {153, 140, true}, {154, 140, true},
        {155, 151, true},  {156, 151, true},  {157, 140, true},  {158, 140, true}, {159, 152, false},
        {160, 130, false}, {161, 130, false}, {162, 130, false}, {163, 130, false}, {164, 153, false},
        {167, 152, false}, {168, 140, true},  {169, 152, false}, {170, 140, true},
    };
    // Every stat is set below full each case, so the item at (11, 10), next to the player, is
    // taken rather than left lying.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        GameState &g = game_state;
        g.health = 50;
        g.ammo = 10;
        g.fuel = 10;
        g.rockets = 10;
        g.keys = 0;
        g.lives = 3;
        g.treasure = 0;
        world.static_count = 0;
        world.statics[world.static_count++] = {centre(11), centre(10), c.type, 0};
        tile_at(11, 10) |= TILE_ITEMS;
        playing(c.id);
        pick_up_items(11, 10);
        EXPECT_EQ(world.static_count, 0) << "taken";
        EXPECT_EQ(heard(), Ids{c.id});
        // A plain pickup leaves the channels playing its id, an exclusive one clears them.
        EXPECT_EQ(still_playing(c.id), !c.exclusive);
    }
}

TEST_F(WorldSounds, EveryExtraLifeStepIsHeard)
{
    GameState &g = game_state;
    g.lives = 3;
    g.score = 0;
    g.next_extra_life = 20000;
    // 40000 points from 0 pass both 20000 and 40000, so two extra-life steps are heard and lives
    // go from 3 to 5.
    add_points(40000);
    EXPECT_EQ(heard(), (Ids{153, 153}));
    EXPECT_EQ(g.lives, 5);
    g.lives = 10;
    add_points(20000);
    EXPECT_EQ(heard(), Ids{153}) << "also with lives at 10";

    /* The fiftieth treasure. */
    g.lives = 3;
    g.treasure = 49;
    world.statics[world.static_count++] = {centre(11), centre(10), 160, 0};
    tile_at(11, 10) |= TILE_ITEMS;
    pick_up_items(11, 10);
    Ids h = heard();
    // The order of the treasure's sound and the extra life's is not checked, only that both are
    // heard.
    std::sort(h.begin(), h.end());
    EXPECT_EQ(h, (Ids{130, 153}));
}

TEST_F(WorldSounds, TheUseControlOnSwitchesAndWalls)
{
    const struct {
        uint16_t tile, id;
    } cases[] = {{TILE_EXIT | TILE_WALL | TILE_SOLID, 128},
                 {TILE_SECRET_EXIT | TILE_WALL | TILE_SOLID, 128},
                 {TILE_WALL | TILE_SOLID, 157}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tile);
        // Angle 0 faces east, so the player at (10, 10) uses the tile at (11, 10).
        tile_at(11, 10) = c.tile;
        game_state.angle = 0;
        // A clear latch with the control held makes this a fresh press each case.
        play.use_latch = 0;
        play.controls.use = 1;
        playing(c.id);
        player_use();
        EXPECT_EQ(heard(), Ids{c.id});
        EXPECT_FALSE(still_playing(c.id)) << "exclusive";
    }
}

TEST_F(WorldSounds, AlertsByKindAndTheRandomCall)
{
    /* Kind 0's call is one of four by the next random byte & 3. */
    const struct {
        int kind;
        uint8_t byte;
        uint16_t id;
    } cases[] = {{0, 8, 134}, {0, 109, 135}, {0, 222, 161}, {0, 75, 162}, {3, 8, 132}, {5, 8, 149},
                 {6, 8, 166}, {9, 8, 160}, {10, 8, 150}, {11, 8, 165}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.byte);
        // Only the player is kept, so the actor placed next is index 1 again.
        world.actor_count = 1;
        Actor &actor = place_actor(c.kind, 20, 10);
        // A reaction of 1 lets think_stand wake it on this very call, as the assertion below
        // checks.
        actor.reaction = 1;
        next_random_is(c.byte);
        playing(c.id);
        think_stand(actor);
        ASSERT_TRUE(actor.flags & ACTOR_AWAKE);
        const Ids h = heard();
        // Only the first id is checked; the alert may be followed by other requests.
        ASSERT_FALSE(h.empty());
        EXPECT_EQ(h[0], c.id);
        EXPECT_FALSE(still_playing(c.id)) << "exclusive";
        // Clears the tile place_actor marked, so the next case starts on an empty tile.
        tile_at(20, 10) = 0;
    }
}

TEST_F(WorldSounds, TheDeathScreamSilencesTheAlertsFirst)
{
    const uint16_t alerts[] = {134, 135, 161, 162};
    const struct {
        int kind;
        uint8_t byte;
        uint16_t id;
        bool silences;
    } cases[] = {{0, 8, 136, true}, {0, 109, 137, true}, {5, 109, 137, true}, {3, 8, 133, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.byte);
        world.actor_count = 1;
        Actor &actor = place_actor(c.kind, 20, 10);
        // Channels 0 to 3 hold the four alerts and channel 4 the scream, so one call shows both
        // what is silenced and what is kept.
        std::copy(alerts, alerts + 4, audio.channel_ids);
        audio.channel_ids[4] = c.id;
        next_random_is(c.byte);
        death_scream(actor);
        EXPECT_EQ(heard(), Ids{c.id});
        for (int channel = 0; channel < 4; channel++) {
            EXPECT_EQ(audio.channel_ids[channel], c.silences ? NO_SOUND : alerts[channel]) << channel;
        }
        EXPECT_EQ(audio.channel_ids[4], c.id) << "the scream itself is not exclusive";
        tile_at(20, 10) = 0;
    }
}

TEST_F(WorldSounds, EnemyGunsByKind)
{
    // With god mode on, the shots of one case do not end the player's part in the next.
    game_state.god_mode = 1;
    const struct {
        int kind;
        uint16_t id;
    } cases[] = {{0, 142}, {1, 142}, {2, 142}, {4, 142}, {5, 159}, {7, 159}, {8, 159}, {10, 159}, {11, 159}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        world.actor_count = 1;
        Actor &actor = place_actor(c.kind, 20, 10);
        playing(c.id);
        shoot(actor);
        EXPECT_EQ(heard(), Ids{c.id});
        EXPECT_FALSE(still_playing(c.id)) << "exclusive";
        tile_at(20, 10) = 0;
    }
}

TEST_F(WorldSounds, TheKnifeHitsOrMisses)
{
    // Column 150 lies between the sprite's x1 of 100 and x2 of 200, and tag 1 is the guard's
    // index, so the knife is aimed at it.
    weapons.aim_column = 150;
    Actor &guard = place_actor(0, 11, 10);
    guard.flags |= ACTOR_AWAKE;
    guard.hit_points = 100;
    VisSprite sprite = {};
    sprite.tag = 1;
    sprite.x1 = 100;
    sprite.x2 = 200;
    sprite.scale = 100;
    sprites.vis_sprite_order[0] = &sprite;
    sprites.count = 1;
    playing(141);
    play.play_clock = 1000;
    next_random_is(109);  /* 13: a wound, with the pain sound */
    stab();
    EXPECT_EQ(heard(), (Ids{139, 141}));
    EXPECT_FALSE(still_playing(141)) << "exclusive";

    // 481 units east of the player the guard is out of the knife's reach: the stab misses and only
    // the miss sound is heard.
    guard.x = (uint16_t)(world.actors[0].x + 481);
    playing(158);
    stab();
    EXPECT_EQ(heard(), Ids{158});
    EXPECT_FALSE(still_playing(158)) << "exclusive";
}

TEST_F(WorldSounds, ABurstIsHeardOnce)
{
    Projectile &missile = add_projectile();
    missile = {centre(20), centre(10), 7, 0, PROJECTILE_MISSILE, PROJECTILE_HURTS_PLAYER | PROJECTILE_FLYING, 51, 0};
    // The wall stands one tile ahead of the missile; 20 passes carry it there and on, and still
    // the burst is heard once.
    tile_at(21, 10) = TILE_WALL | TILE_SOLID;
    playing(167);
    for (int pass = 0; pass < 20; pass++) {
        update_projectiles();
    }
    EXPECT_EQ(heard(), Ids{167});
    EXPECT_FALSE(still_playing(167)) << "exclusive";
}

TEST_F(WorldSounds, PainIsNotHeardAgainWithin30Ticks)
{
    Actor &trooper = place_actor(2, 20, 10);
    trooper.flags |= ACTOR_AWAKE;
    trooper.hit_points = 200;
    const struct {
        uint16_t clock;
        bool heard;
    } hits[] = {{100, true}, {110, false}, {129, false}, {130, true}, {131, false}, {200, true}};
    for (const auto &hit : hits) {
        SCOPED_TRACE(hit.clock);
        play.play_clock = hit.clock;
        damage_actor(1, trooper);
        EXPECT_EQ(heard(), hit.heard ? Ids{SOUND_PAIN} : Ids{});
    }
}

TEST_F(WorldSounds, MissilesAreLaunchedWithTheirSoundAndTheSecondThrowerShoots)
{
    game_state.god_mode = 1;
    Actor &sorcerer = place_actor(6, 20, 10);
    launch_missile(sorcerer);
    EXPECT_EQ(heard(), Ids{146});
    Actor &warlock = place_actor(9, 22, 10);
    // Only the shot's id is marked playing, so only its exclusivity is checked.
    playing(159);
    launch_and_shoot(warlock);
    EXPECT_EQ(heard(), (Ids{146, 159}));
    EXPECT_FALSE(still_playing(159)) << "the shot's sound is exclusive";
}

}  // namespace
