/* The attack sequence's frame timing, weapon choice, aiming at what the
 * last frame showed, and the projectiles. */
#include "actor_fixture.h"

#include <string>

namespace {

// The player stands at (5, 10) on an open floor, owns every weapon, and has 50 rounds, fuel and
// rockets.
class Weapons : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        lay_floor(1, 1, 30, 20);
        place_player(5, 10);
        GameState &g = game_state;
        g.ammo = 50;
        g.max_ammo = 99;
        g.fuel = 50;
        g.rockets = 50;
        g.has_machine_gun = g.has_chain_gun = g.has_flamethrower = g.has_rocket_launcher = 1;
    }

    /* Passes of one tick with the attack control given by `held`; returns
     * the passes (1-based) in which a bullet, flame or rocket was spent. */
    static std::vector<int> shots(uint32_t weapon, const std::string &held)
    {
        GameState &g = game_state;
        g.weapon = g.pending_weapon = weapon;
        std::vector<int> spent;
        // One pass per character of `held`, where 'x' holds the attack. A shot is detected when
        // the sum of the three ammunition counters changes.
        for (size_t pass = 0; pass < held.size(); pass++) {
            const int before = g.ammo + g.fuel + g.rockets;
            play.controls.attack = held[pass] == 'x';
            update_weapons();
            EXPECT_LE(g.attack_frame, 4) << "frame 5 is never left standing";
            if (g.ammo + g.fuel + g.rockets != before) {
                spent.push_back((int)pass + 1);
            }
        }
        return spent;
    }

    /* A shootable actor the last frame showed across the view's centre. */
    Actor &shown_actor(int kind, int column, int row, uint16_t scale = 100)
    {
        // Also adds a sprite tagged with the actor's index and spanning columns 100..200, so an
        // aim column of 150 falls inside it. The static store holds 8 sprites and is indexed by
        // sprites.count, so a test must reset the count before adding more.
        Actor &actor = place_actor(kind, column, row);
        static VisSprite sprite_store[8];
        VisSprite &sprite = sprite_store[sprites.count];
        sprite = {};
        sprite.tag = (uint16_t)(&actor - world.actors);
        sprite.x1 = 100;
        sprite.x2 = 200;
        sprite.scale = scale;
        sprites.vis_sprite_order[sprites.count++] = &sprite;
        return actor;
    }
};

// Held for 40 passes: the pistol and rocket launcher fire once per press, the machine gun every 12
// passes, and the chain gun and flamethrower every 6.
TEST_F(Weapons, FrameTimingOfEachWeaponHeldDown)
{
    /* Six ticks a frame; the shot of frame 2 falls in pass 6. */
    const std::string held(40, 'x');
    const struct {
        uint32_t weapon;
        std::vector<int> passes;
    } cases[] = {
        {WEAPON_PISTOL, {6}},
        {WEAPON_MACHINE_GUN, {6, 18, 30}},
        {WEAPON_CHAIN_GUN, {6, 12, 18, 24, 30, 36}},
        {WEAPON_FLAMETHROWER, {6, 12, 18, 24, 30, 36}},
        {WEAPON_ROCKET_LAUNCHER, {6}},
    };
    for (const auto &c : cases) {
        // The frame and latch are reset so each weapon starts its own sequence.
        game_state.attack_frame = 0;
        weapons.attack_latch = 0;
        EXPECT_EQ(shots(c.weapon, held), c.passes) << c.weapon;
    }
}

TEST_F(Weapons, PistolPressedAgainDuringTheSequenceFiresRightAfterIt)
{
    /* Frame 5 comes in pass 24; the new sequence's frame 2 six ticks on. */
    const std::string held = "xx" + std::string(8, '.') + std::string(30, 'x');
    EXPECT_EQ(shots(WEAPON_PISTOL, held), (std::vector<int>{6, 30}));
}

// Passes of 4 ticks against 6-tick frames. The timer keeps the leftover ticks, and while the
// attack is held the machine gun returns from frame 3 to frame 2.
TEST_F(Weapons, FramesCarryTheExcessTicks)
{
    game_state.weapon = game_state.pending_weapon = WEAPON_MACHINE_GUN;
    play.controls.attack = 1;
    play.tics = 4;
    const struct {
        uint16_t frame, timer;
    } expected[] = {{1, 2}, {2, 4}, {3, 6}, {3, 2}, {2, 4}};
    for (const auto &e : expected) {
        update_weapons();
        EXPECT_EQ(game_state.attack_frame, e.frame);
        EXPECT_EQ(game_state.attack_timer, e.timer);
    }
}

// With no rounds, 14 held passes spend nothing. The switch then lands on the rocket launcher, the
// one loaded weapon, and the sequence ends at frame 0.
TEST_F(Weapons, EmptyGunRunsADrySequenceThenTakesTheRocketLauncher)
{
    game_state.ammo = 0;
    game_state.rockets = 5;
    const std::string held(14, 'x');
    EXPECT_TRUE(shots(WEAPON_PISTOL, held).empty());
    EXPECT_EQ(game_state.pending_weapon, WEAPON_ROCKET_LAUNCHER);
    EXPECT_EQ(game_state.weapon, WEAPON_ROCKET_LAUNCHER);
    EXPECT_EQ(game_state.rockets, 5);
    EXPECT_EQ(game_state.attack_frame, 0);
}

// The cases give a preference order: the rocket launcher if there are rockets, else the
// flamethrower if there is fuel, else the chain gun if owned and there are rounds, else the
// machine gun, else the knife. The dry weapon itself is never picked.
TEST_F(Weapons, ReplacementsForADryWeapon)
{
    /* What pending_weapon becomes when the attack starts dry. */
    const struct {
        uint32_t weapon;
        uint16_t ammo, fuel, rockets;
        uint8_t chain_gun;
        uint32_t pending;
    } cases[] = {
        {WEAPON_MACHINE_GUN, 0, 5, 5, 1, WEAPON_ROCKET_LAUNCHER},
        {WEAPON_MACHINE_GUN, 0, 5, 0, 1, WEAPON_FLAMETHROWER},
        {WEAPON_MACHINE_GUN, 0, 0, 0, 1, WEAPON_KNIFE},
        {WEAPON_FLAMETHROWER, 5, 0, 5, 1, WEAPON_ROCKET_LAUNCHER},
        {WEAPON_FLAMETHROWER, 5, 0, 0, 1, WEAPON_CHAIN_GUN},
        {WEAPON_FLAMETHROWER, 5, 0, 0, 0, WEAPON_MACHINE_GUN},
        {WEAPON_FLAMETHROWER, 0, 0, 0, 1, WEAPON_KNIFE},
        {WEAPON_ROCKET_LAUNCHER, 5, 5, 0, 1, WEAPON_FLAMETHROWER},
        {WEAPON_ROCKET_LAUNCHER, 5, 0, 0, 1, WEAPON_CHAIN_GUN},
    };
    for (const auto &c : cases) {
        GameState &g = game_state;
        g.ammo = c.ammo, g.fuel = c.fuel, g.rockets = c.rockets, g.has_chain_gun = c.chain_gun;
        g.weapon = g.pending_weapon = c.weapon;
        g.attack_frame = 0;
        weapons.attack_latch = 0;
        play.controls.attack = 1;
        update_weapons();
        EXPECT_EQ(g.pending_weapon, c.pending) << c.weapon << " " << c.ammo << c.fuel << c.rockets;
    }
}

// Each press is held for two passes and released for one, so holding cycles only once. With no
// fuel and no machine gun, both the flamethrower and the machine gun are skipped.
TEST_F(Weapons, NextWeaponCyclesThroughWhatIsLoaded)
{
    GameState &g = game_state;
    g.fuel = 0;
    g.has_machine_gun = 0;
    g.pending_weapon = WEAPON_PISTOL;
    std::vector<uint32_t> seen;
    for (int press = 0; press < 4; press++) {
        play.controls.next_weapon = 1;
        update_weapons();
        update_weapons();
        play.controls.next_weapon = 0;
        update_weapons();
        seen.push_back(g.pending_weapon);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{WEAPON_CHAIN_GUN, WEAPON_ROCKET_LAUNCHER, WEAPON_KNIFE, WEAPON_PISTOL}));
    EXPECT_EQ(g.weapon, WEAPON_PISTOL) << "taken in hand while idle";

    // With no rounds and no rockets, the knife is the only choice.
    g.ammo = g.rockets = 0;
    g.pending_weapon = g.weapon = WEAPON_KNIFE;
    play.controls.next_weapon = 1;
    update_weapons();
    EXPECT_EQ(g.pending_weapon, WEAPON_KNIFE) << "knife and an empty pistol";
}

// Forty passes of chain-gun fire under god mode leave every counter unchanged.
TEST_F(Weapons, GodModeSpendsNothing)
{
    game_state.god_mode = 1;
    EXPECT_TRUE(shots(WEAPON_CHAIN_GUN, std::string(40, 'x')).empty());
    EXPECT_EQ(game_state.ammo, 50);
}

// The aim column 150 falls in each sprite's span. The actor starts with 25 hit points. Damage is a
// random draw masked with 15 one tile away and with 7 three tiles away. The literals 8 and 109 are
// the draws the test expects at those positions.
TEST_F(Weapons, BulletsHurtMoreUpClose)
{
    weapons.aim_column = 150;
    game_state.weapon = WEAPON_PISTOL;
    Actor &near = shown_actor(2, 6, 10);
    near.flags |= ACTOR_AWAKE;
    random_state.position = 0;
    fire_bullet();
    EXPECT_EQ(near.hit_points, 25 - (8 & 15));
    EXPECT_EQ(game_state.ammo, 49);
    EXPECT_EQ(play.noise, 1);

    sprites.count = 0;
    Actor &far = shown_actor(2, 8, 10);
    far.flags |= ACTOR_AWAKE;
    random_state.position = 1;
    fire_bullet();
    EXPECT_EQ(far.hit_points, 25 - (109 & 7));
}

// Column 150's wall height of 50 hides the sprite of scale 40. The dead actor and the kind-14
// hazard are passed over. A span starting at column 159 misses the aim, while one starting at 158
// counts, and the actor aside is then returned instead of the target.
TEST_F(Weapons, AimingSkipsWhatCannotBeShotOrIsOffCentre)
{
    weapons.aim_column = 150;
    walls.wall_heights[150] = 50;
    Actor &target = shown_actor(0, 9, 10);
    Actor &dead = shown_actor(0, 8, 10);
    dead.flags = ACTOR_DEAD;
    shown_actor(14, 7, 10);                  /* a hazard: not shootable */
    shown_actor(0, 6, 10, 40);               /* behind the wall in that column */
    Actor &aside = shown_actor(0, 6, 11);
    sprites.vis_sprite_order[sprites.count - 1]->x1 = 159;
    int d = 0;
    EXPECT_EQ(find_target(d), &target);
    // The distance is in map units: 4 tiles of 256.
    EXPECT_EQ(d, 4 * 256);
    sprites.vis_sprite_order[sprites.count - 1]->x1 = 158;
    EXPECT_EQ(find_target(d), &aside);
}

// world.actors[0] is the player. At 481 units the stab reaches nothing and draws no random
// numbers. At 480 the far guard dies, because damage 8 is doubled to 16 against a sleeping actor
// with 6 hit points.
TEST_F(Weapons, KnifeMissesWhenTheFirstTargetIsOutOfReach)
{
    weapons.aim_column = 150;
    Actor &close = shown_actor(0, 6, 10);
    Actor &far = shown_actor(0, 7, 10);
    far.x = (uint16_t)(world.actors[0].x + 481);
    const uint8_t from = random_state.position;
    stab();
    EXPECT_EQ(close.hit_points, 6);
    EXPECT_EQ(far.hit_points, 6);
    EXPECT_EQ(draws_since(from), 0);
    far.x = (uint16_t)(world.actors[0].x + 480);
    stab();
    EXPECT_TRUE(far.flags & ACTOR_DEAD) << "8, doubled against a sleeper";
    EXPECT_EQ(draws_since(from), 2) << "the stab's damage and the woken guard's alert call";
}

class Projectiles : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        lay_floor(1, 1, 30, 20);
        place_player(5, 10);
    }

    // Places a flying rocket at the tile centre that moves dx units a tick and hurts actors.
    static Projectile &rocket_at(int column, int row, int16_t dx)
    {
        Projectile &p = add_projectile();
        p = {centre(column), centre(row), 1, 0, PROJECTILE_ROCKET, PROJECTILE_HURTS_ACTORS | PROJECTILE_FLYING, dx, 0};
        return p;
    }
};

// Facing 128, the rocket starts 255 / 4 = 63 units north of the player and moves 255 / 5 = 51
// units a tick northward.
TEST_F(Projectiles, FlamesAndRocketsStartAQuarterTileAhead)
{
    game_state.angle = 128;
    fire_rocket();
    ASSERT_EQ(world.projectile_count, 1);
    const Projectile &p = world.projectiles[0];
    EXPECT_EQ(p.x, centre(5));
    EXPECT_EQ(p.y, centre(10) - 255 / 4);
    EXPECT_EQ(p.dx, 0);
    EXPECT_EQ(p.dy, -255 / 5);
    EXPECT_EQ(p.flags, 6);
}

// At 51 units a tick from the centre of tile 10, three passes bring the projectile to the wall at
// tile 11. A rocket's burst then lasts 16 more passes and a flame's 8. The cap of 100 passes stops
// a runaway loop.
TEST_F(Projectiles, BurstsLastEightOrSixteenTicks)
{
    for (uint16_t kind : {PROJECTILE_FLAME, PROJECTILE_ROCKET}) {
        world.projectile_count = 0;
        Projectile &p = rocket_at(10, 10, 51);
        p.kind = kind;
        tile_at(11, 10) = TILE_WALL | TILE_SOLID;
        int passes = 0;
        while (world.projectile_count && passes < 100) {
            update_projectiles();
            passes++;
        }
        /* Three ticks of flight reach the wall; the burst then shows for
         * its time. */
        EXPECT_EQ(passes, 3 + (kind == PROJECTILE_ROCKET ? 16 : 8)) << kind;
        tile_at(11, 10) = 0;
    }
}

// Four ticks of 51 units carry the rocket 204 units through tile 9. It kills the guard there and
// keeps its flying flags. The awake kind-5 actor survives the hit, so the rocket bursts.
TEST_F(Projectiles, RocketsFlyThroughWhatTheyKillAndBurstOnWhatSurvives)
{
    Actor &guard = place_actor(0, 9, 10);
    Projectile &rocket = rocket_at(8, 10, 51);
    play.tics = 4;
    update_projectiles();
    EXPECT_TRUE(guard.flags & ACTOR_DEAD);
    EXPECT_EQ(rocket.flags, PROJECTILE_HURTS_ACTORS | PROJECTILE_FLYING);
    EXPECT_EQ(rocket.x, centre(8) + 4 * 51);

    Actor &boss = place_actor(5, 11, 10);
    boss.flags |= ACTOR_AWAKE;
    for (int pass = 0; pass < 3; pass++) {
        update_projectiles();
    }
    EXPECT_LT(boss.hit_points, 250);
    EXPECT_EQ(rocket.flags, 0);
    EXPECT_EQ(rocket.shape, 2);
    EXPECT_EQ(rocket.kind, 16);
}

// A flame with no velocity sits on the kind-16 actor's tile, so a single update must either hurt
// that actor or kill it.
TEST_F(Projectiles, HazardsAreHurtByProjectiles)
{
    Actor &bat = place_actor(16, 9, 10);
    Projectile &flame = rocket_at(9, 10, 0);
    flame.kind = PROJECTILE_FLAME;
    update_projectiles();
    EXPECT_TRUE(bat.hit_points < 18 || (bat.flags & ACTOR_DEAD));
}

// Starting 512 units from the player at 51 a tick, after k ticks the missile is 512 − 51k away. k
// = 7 leaves 155 units and k = 8 leaves 104, within 119, so the hit comes on the second 4-tick
// pass. The damage is (draw & 0x38) + 8.
TEST_F(Projectiles, MissilesHurtThePlayer)
{
    Projectile &missile = add_projectile();
    missile = {centre(7), centre(10), 7, 0, PROJECTILE_MISSILE, PROJECTILE_HURTS_PLAYER | PROJECTILE_FLYING, -51, 0};
    random_state.position = 0;
    play.tics = 4;
    update_projectiles();
    /* 512 − 51 k units away after k steps: within 119 from the eighth
     * step, in the second pass. */
    EXPECT_EQ(game_state.health, 100);
    update_projectiles();
    EXPECT_EQ(game_state.health, 100 - ((8 & 0x38) + 8));
    EXPECT_EQ(missile.flags, 0);
}

// One more than MAX_PROJECTILES replaces the last slot, and the count stays at the maximum.
TEST_F(Projectiles, TheThirtySecondIsOverwritten)
{
    for (int i = 0; i < MAX_PROJECTILES; i++) {
        add_projectile().shape = (uint16_t)i;
    }
    add_projectile().shape = 99;
    EXPECT_EQ(world.projectile_count, MAX_PROJECTILES);
    EXPECT_EQ(world.projectiles[MAX_PROJECTILES - 1].shape, 99);
    EXPECT_EQ(world.projectiles[MAX_PROJECTILES - 2].shape, MAX_PROJECTILES - 2);
}

// The floor is open up to the map's edge columns, and column 0 is cleared as well. Each rocket
// bursts after its first step of the 4 ticks: at centre(63) + 100, still in column 63, and at
// centre(1) − 200 = 184, which is in column 0. So the edge columns stop projectiles even when
// open.
TEST_F(Projectiles, TheMapEdgeBurstsThem)
{
    lay_floor(60, 10, 63, 10);
    tile_at(0, 10) = 0;
    play.tics = 4;
    rocket_at(63, 10, 100);
    update_projectiles();
    EXPECT_EQ(world.projectiles[0].flags, 0);
    EXPECT_EQ(world.projectiles[0].x, centre(63) + 100);
    rocket_at(1, 10, -200);
    update_projectiles();
    EXPECT_EQ(world.projectiles[1].flags, 0);
    EXPECT_EQ(world.projectiles[1].x, centre(1) - 200);
}

// With zero ticks, the update leaves the projectile where it started.
TEST_F(Projectiles, NothingMovesWithoutTicks)
{
    Projectile &p = rocket_at(10, 10, 51);
    play.tics = 0;
    update_projectiles();
    EXPECT_EQ(p.x, centre(10));
}

} // namespace
