/* What each pickup does, when it is left lying, the knife rule, treasures
 * and extra lives, and the tile's item bit. */
#include "world/items.h"
#include "world_fixture.h"

namespace {

// The fixture drops items on tile (11, 10) of the open floor.
class Items : public OpenFloor {
protected:
    /* Walks onto (11, 10) holding one item of `type`: whether it was taken. */
    bool touch(uint16_t type)
    {
        // Emptying the statics first makes the item the only one, so an empty list afterwards
        // means it was taken.
        world.static_count = 0;
        place_item(11, 10, type);
        pick_up_items(11, 10);
        return world.static_count == 0;
    }
};

/* The game fields a pickup reads and writes. */
struct Pouch {
    // Pouch holds the pickup-related game fields in the order of the table columns below.
    uint16_t health, ammo, max_ammo, fuel, rockets, keys, treasure, lives, treasures_found;
    uint32_t weapon, pending_weapon;
    uint8_t machine_gun, chain_gun, flamethrower, rocket_launcher, god;
    // The defaulted comparison checks every field at once, so one expectation covers a whole row.
    bool operator==(const Pouch &) const = default;
};

// Reads the fields in Pouch order; the flamethrower comes before the rocket launcher, as in the
// table columns.
Pouch pouch()
{
    const GameState &g = game_state;
    return {g.health, g.ammo, g.max_ammo, g.fuel, g.rockets, g.keys, g.treasure, g.lives, g.treasures_found,
            g.weapon, g.pending_weapon, g.has_machine_gun, g.has_chain_gun, g.has_flamethrower,
            g.has_rocket_launcher, g.god_mode};
}

// Writes a Pouch back, so each case starts from exactly its before state. Fields outside Pouch
// keep whatever the fixture left.
void set_pouch(const Pouch &p)
{
    GameState &g = game_state;
    g.health = p.health;
    g.ammo = p.ammo;
    g.max_ammo = p.max_ammo;
    g.fuel = p.fuel;
    g.rockets = p.rockets;
    g.keys = p.keys;
    g.treasure = p.treasure;
    g.lives = p.lives;
    g.treasures_found = p.treasures_found;
    g.weapon = p.weapon;
    g.pending_weapon = p.pending_weapon;
    g.has_machine_gun = p.machine_gun;
    g.has_chain_gun = p.chain_gun;
    g.has_flamethrower = p.flamethrower;
    g.has_rocket_launcher = p.rocket_launcher;
    g.god_mode = p.god;
}

// Lets gtest print both pouches when a row fails, with the four gun flags printed as digits in
// column order.
std::ostream &operator<<(std::ostream &out, const Pouch &p)
{
    return out << "health " << p.health << " ammo " << p.ammo << "/" << p.max_ammo << " fuel " << p.fuel
               << " rockets " << p.rockets << " keys " << p.keys << " treasure " << p.treasure << " lives "
               << p.lives << " found " << p.treasures_found << " weapon " << p.weapon << " pending "
               << p.pending_weapon << " guns " << (int)p.machine_gun << (int)p.chain_gun << (int)p.flamethrower
               << (int)p.rocket_launcher << " god " << (int)p.god;
}

// One row gives the item type, the fields before, whether the item is taken, and the fields after.
struct PickupCase {
    const char *name;
    uint16_t type;
    Pouch before;
    bool taken;
    Pouch after;
};

/*                        health ammo max fuel rock keys tre lives found weapon pend  mg cg ft rl god */
const PickupCase PICKUPS[] = {
    {"FirstAid", 140,        {90, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {94, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"FirstAidCapped", 140,  {98, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"FirstAidAtFull", 140,  {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, false,
                             {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"FirstAidGodMode", 140, {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 1}, true,
                             {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 1}},
    {"FirstKey", 151,        {100, 10, 99, 0, 0, 2, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 3, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"SecondKey", 152,       {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 2, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"Backpack", 153,        {100, 90, 99, 98, 96, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 110, 199, 99, 99, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"BackpackAtLimit", 153, {100, 290, 299, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 299, 299, 2, 5, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"BackpackKnifeRule", 153, {100, 0, 99, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0}, true,
                             {100, 20, 199, 2, 5, 0, 0, 3, 0, 0, 2, 1, 0, 0, 0, 0}},
    {"AmmoBox", 154,         {100, 80, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"AmmoBoxFull", 154,     {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, false,
                             {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"Meal", 155,            {50, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {60, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"Medkit", 156,          {80, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"MedkitAtFull", 156,    {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, false,
                             {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"ClipKnifeRuleChainGun", 157, {100, 0, 99, 0, 0, 0, 0, 3, 0, 0, 0, 1, 1, 0, 0, 0}, true,
                             {100, 5, 99, 0, 0, 0, 0, 3, 0, 0, 3, 1, 1, 0, 0, 0}},
    {"ClipNoKnifeRuleWhenNotEmpty", 157, {100, 1, 99, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, true,
                             {100, 6, 99, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"MachineGunNew", 158,   {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 2, 1, 0, 0, 0, 0}},
    {"MachineGunOwnedFull", 158, {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 1, 0, 0, 0, 0}, false,
                             {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 1, 0, 0, 0, 0}},
    {"MachineGunKeepsABetterChoice", 158, {100, 10, 99, 0, 0, 0, 0, 3, 0, 1, 4, 0, 0, 1, 0, 0}, true,
                             {100, 16, 99, 0, 0, 0, 0, 3, 0, 1, 4, 1, 0, 1, 0, 0}},
    {"ChainGunEvenWhenFull", 159, {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 99, 99, 0, 0, 0, 0, 3, 0, 1, 3, 0, 1, 0, 0, 0}},
    {"ChainGunFromTheKnife", 159, {100, 0, 99, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0}, true,
                             {100, 20, 99, 0, 0, 0, 0, 3, 0, 0, 3, 1, 1, 0, 0, 0}},
    {"Treasure", 161,        {100, 10, 99, 0, 0, 0, 7, 3, 2, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 0, 8, 3, 3, 1, 1, 0, 0, 0, 0, 0}},
    {"FiftiethTreasure", 163, {100, 10, 99, 0, 0, 0, 49, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 0, 0, 4, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"FiftiethTreasureAtTenLives", 160, {100, 10, 99, 0, 0, 0, 49, 10, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 0, 0, 10, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"ExtraLife", 164,       {20, 10, 99, 0, 0, 0, 5, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 0, 0, 5, 4, 1, 1, 1, 0, 0, 0, 0, 0}},
    {"Flamethrower", 167,    {100, 10, 99, 90, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 99, 0, 0, 0, 3, 0, 1, 4, 0, 0, 1, 0, 0}},
    {"Fuel", 168,            {100, 10, 99, 50, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 64, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"FuelFull", 168,        {100, 10, 99, 99, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, false,
                             {100, 10, 99, 99, 0, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"RocketLauncher", 169,  {100, 10, 99, 0, 97, 0, 0, 3, 0, 1, 5, 0, 0, 0, 1, 0}, true,
                             {100, 10, 99, 0, 99, 0, 0, 3, 0, 1, 5, 0, 0, 0, 1, 0}},
    {"Rockets", 170,         {100, 10, 99, 0, 3, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}, true,
                             {100, 10, 99, 0, 8, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 0}},
    {"RocketsFullGodMode", 170, {100, 10, 99, 0, 99, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 1}, true,
                             {100, 10, 99, 0, 99, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 1}},
};

// First aid adds 4, capped at 100 (98 becomes 100), and is left at full health unless god mode is
// on. A backpack raises max ammo by 100 up to 299 and adds 20 ammo, 2 fuel and 5 rockets, each
// capped (fuel 98 becomes 99). The fiftieth treasure resets treasure to 0 and adds a life unless
// there are already 10. Type 151 adds key value 1 (2 becomes 3) and type 152 adds value 2.
class PickupTable : public Items, public ::testing::WithParamInterface<PickupCase> {};

// With weapon and pending both 0 and no ammo, ammo from a backpack or clip sets pending to the gun
// held: 2 with the machine gun, 3 with the chain gun. A new gun does not lower a better pending
// choice, so pending 4 stays 4 after a machine gun. The tile's item bit must be clear exactly when
// the lone item was taken.
TEST_P(PickupTable, TakesOrLeavesByTheTable)
{
    const PickupCase &c = GetParam();
    set_pouch(c.before);
    EXPECT_EQ(touch(c.type), c.taken);
    EXPECT_EQ(pouch(), c.after);
    EXPECT_EQ(tile_at(11, 10) & TILE_ITEMS, c.taken ? 0 : TILE_ITEMS);
}

// Names each instance after its row, so a failure reads as
// Cases/PickupTable.TakesOrLeavesByTheTable/FirstAid.
INSTANTIATE_TEST_SUITE_P(Cases, PickupTable, ::testing::ValuesIn(PICKUPS),
                         [](const ::testing::TestParamInfo<PickupCase> &info) { return std::string(info.param.name); });

TEST_F(Items, DecorationsAndOtherTypesAreNotPickups)
{
    // These types, including 0 and 7, are not taken and do not set the item bit. They stay in the
    // statics without marking the tile.
    for (uint16_t type : {139, 141, 150, 165, 166, 171, 0, 7}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(touch(type));
        EXPECT_EQ(tile_at(11, 10) & TILE_ITEMS, 0) << "no pickup was left lying";
    }
}

TEST_F(Items, ATileKeepsItsBitWhileAnythingUsefulLies)
{
    // At full health the first aid (140) is left, while the key and the 160 treasure on the same
    // tile are taken. A taken slot is filled from the end of the list, so 161 from the other tile
    // ends up at index 1. With health 50 the first aid goes too, leaving only 161, and the tile
    // loses its item bit.
    game_state.health = 100;
    place_item(11, 10, 140);  /* left: full health */
    place_item(11, 10, 151);
    place_item(12, 10, 161);  /* another tile */
    place_item(11, 10, 160);
    pick_up_items(11, 10);
    ASSERT_EQ(world.static_count, 2);
    EXPECT_EQ(world.statics[0].type, 140);
    EXPECT_EQ(world.statics[1].type, 161) << "the last object fills a taken slot";
    EXPECT_NE(tile_at(11, 10) & TILE_ITEMS, 0);
    EXPECT_EQ(game_state.keys, 1);
    EXPECT_EQ(game_state.treasure, 1);
    game_state.health = 50;
    pick_up_items(11, 10);
    EXPECT_EQ(world.static_count, 1);
    EXPECT_EQ(tile_at(11, 10) & TILE_ITEMS, 0);
}

TEST_F(Items, GiveAmmoCapsAndFollowsTheKnifeRule)
{
    // With the knife out, no ammo and a machine gun, a gift of exactly 99 sets pending weapon 2. A
    // gift of 500 is capped at 99 and leaves pending at 0.
    game_state.weapon = 0;
    game_state.ammo = 0;
    game_state.has_machine_gun = 1;
    give_ammo(99);
    EXPECT_EQ(game_state.ammo, 99);
    EXPECT_EQ(game_state.pending_weapon, 2);
    game_state.pending_weapon = 0;
    game_state.ammo = 0;
    give_ammo(500);
    EXPECT_EQ(game_state.ammo, 99);
    EXPECT_EQ(game_state.pending_weapon, 0) << "capped: not exactly the amount given";
}

TEST_F(Items, FaceShowsHealthAndWeaponPickups)
{
    // A meal takes health from 10 to 20, which still shows face frame 5 and leaves the timer at
    // 33. A medkit to 100 gives frame 0, and the rocket launcher gives frame 4 with a timer of
    // 120.
    game_state.health = 10;
    play.face_timer = 33;
    touch(155);
    EXPECT_EQ(play.face_frame, 5) << "20 health is still hurt";
    EXPECT_EQ(play.face_timer, 33);
    touch(156);
    EXPECT_EQ(play.face_frame, 0);
    touch(169);
    EXPECT_EQ(play.face_frame, 4);
    EXPECT_EQ(play.face_timer, 120);
}

TEST_F(Items, ADamagedCountNeverReadsPastTheArray)
{
    // A count of 60000 is far past the array, yet the key is still picked up and the count ends at
    // most MAX_STATICS.
    place_item(11, 10, 151);
    world.static_count = 60000;
    pick_up_items(11, 10);
    EXPECT_EQ(game_state.keys, 1);
    EXPECT_LE(world.static_count, MAX_STATICS);
}

}  // namespace
