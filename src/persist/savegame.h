/* Saved games: a snapshot of the world in the middle of a level, written as
 * one file of raw little-endian records, and read back in two stages: the
 * header and GameState at once (savegame_read), the world after the saved
 * level has been loaded again (savegame_restore).
 *
 * The file, in order: "SDL3"; u32 n; n bytes of the scenario path (no
 * terminator); the 84 saved bytes of GameState; PushwallState (18); u16 P
 * and P Projectile records (16); u16 A and A Actor records (36); u16 D and
 * D Door records (16); u16 S and S StaticObject records (8); the first 4096
 * bytes of the loaded level map; the 64 x 64 tile words; u16 L and L area
 * pairs; the 64 awake flags; wall_rows (133 x 64); u16 wall-face index + 1
 * of the moving pushwall (0: none); then the level's bsp_count partition-tree
 * records (6 each). Bytes after the last record are ignored.
 *
 * A file is never trusted: every count is bounded by its array and every
 * value that later indexes a table is range-checked before anything of the
 * running game changes, so a damaged or foreign file is reported and play
 * goes on where it was. A save never destroys the previous one: it goes to
 * a temporary file in the same folder that replaces the old save only once
 * it has been written completely. */
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char SAVEGAME_SIGNATURE[4] = {'S', 'D', 'L', '3'};
constexpr uint32_t SAVEGAME_HEADER_SIZE = 8;
/* Longer than any path a system hands out (Windows' long paths are 32767
 * UTF-16 units, at most three UTF-8 bytes each). */
constexpr uint32_t SAVEGAME_MAX_PATH = 0x20000;
/* The largest file a save can be: fixed blocks, the longest path and the
 * largest partition tree, rounded up. Anything longer is not a saved game
 * and is refused before it is read. */
constexpr uint32_t SAVEGAME_MAX_LENGTH = 1u << 20;
constexpr size_t SAVEGAME_MESSAGE_SIZE = 1024;

/* Positions of the blocks in a checked file. */
struct SavegameLayout {
    uint32_t path_length;
    uint32_t game_state_at;
    uint32_t pushwall_at;
    uint16_t projectile_count;
    uint32_t projectiles_at;
    uint16_t actor_count;
    uint32_t actors_at;
    uint16_t door_count;
    uint32_t doors_at;
    uint16_t static_count;
    uint32_t statics_at;
    uint32_t tile_bytes_at;
    uint32_t tiles_at;
    uint16_t connection_count;
    uint32_t connections_at;
    uint32_t awake_at;
    uint32_t wall_rows_at;
    uint16_t wall_face;    /* index + 1, 0 for none */
    uint32_t bsp_at;       /* the records run to the level's bsp_count */
};

struct SavegameState {
    /* The restore source: the whole file, from a successful savegame_read
     * to the next savegame_restore. */
    uint8_t *bytes;
    uint32_t length;
    SavegameLayout layout;
    /* The path the restore source was read from, for its messages. */
    char *source_path;
    /* Why the last write, read or restore failed; empty when it failed
     * silently (the file named for loading does not open) or did nothing. */
    char message[SAVEGAME_MESSAGE_SIZE];
};
extern SavegameState savegame;

enum SavegameWriteResult {
    SAVEGAME_WRITTEN,
    SAVEGAME_NOT_RUNNING,   /* no game running, or no level loaded: nothing done */
    SAVEGAME_WRITE_FAILED,  /* savegame.message says why; the old save is intact */
};

/* Writes the running game to `path`. The file is put together in memory
 * and checked as savegame_read checks a file, so that a world no load would
 * accept never replaces a save; then it goes to a new temporary file beside
 * the save (path + FILE_REPLACE_TEMP_SUFFIX, or the next free name after it),
 * checking the write, the flush to disk and the close, and is renamed over
 * `path`. A symbolic link is followed to the file it names, which is
 * replaced there; a save that may not be written is refused. A failure
 * removes only the temporary file. Only while `outcome`
 * is OUTCOME_PLAYING or OUTCOME_AUTOMAP. The caller shows the message in
 * an "Error" box, or plays the saved sound on success. */
SavegameWriteResult savegame_write(const char *path);

/* Reads the saved game at `path`. The file is checked completely, the
 * partition tree against the saved level's map, and its scenario must open
 * and hold that level with a map the loader takes; only then does anything
 * change: the held level map is released, the scenario and its game tables
 * are switched, the GameState block is copied into game_state, the file is
 * kept as the restore source and current_scenario_path is replaced. False
 * with the running game untouched otherwise, savegame.message saying why
 * (empty when the file does not open). */
bool savegame_read(const char *path);

/* After the saved level has been loaded again: copies the world from the
 * restore source into the running level and frees it. False, with nothing
 * of the world changed but GameState, when there is no restore source, no
 * loaded level, or the file's partition tree does not fit the loaded level
 * (the reader checked it against the map it found, so only a level that
 * changed since shows here); savegame.message says why. */
bool savegame_restore();

/* Frees the restore source, if any. */
void savegame_discard();
