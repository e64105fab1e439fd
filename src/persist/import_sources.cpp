/*
 * Turns each path the player names into Mac files for the walk's consider callback. import_source
 * sends folders to walk_folder and anything else to import_file, which probes the file as an HFS
 * volume first, then tests it as an archive, and otherwise reads it as a loose file with an
 * optional "._" companion. An archive is unpacked by a unar process into a temporary folder, which
 * is walked like any other folder with nesting one higher and then removed. Each file read raises
 * the report's files_looked_at, and a source that cannot be used becomes one IMPORT_SOURCE row
 * marked skipped.
 */
#include "persist/import_sources.h"

#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/file_io.h"
#include "resources/hfs_volume.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <cstring>

/* Larger loose files and forks are not the game's, and are not read. */
constexpr int64_t MAX_FILE_BYTES = 256 * 1024 * 1024;
/* A folder's entries beyond this many are not looked at. */
constexpr int MAX_FOLDER_ENTRIES = 4096;
/* unar is stopped when it takes longer than this. */
constexpr Uint64 UNAR_TIMEOUT_MS = 300 * 1000;

// is_archive matches these case-insensitively at the end of the path, and a match alone is enough,
// whatever the content.
static const char *const ARCHIVE_EXTENSIONS[] = {".sit", ".sea", ".sitx", ".cpt", ".hqx", ".zip", ".rar", ".7z",
                                                 ".tar", ".tgz", ".gz", ".bz2", ".xz", ".lha", ".lzh", ".arj"};

static bool has_extension(const char *path, const char *extension)
{
    const size_t length = SDL_strlen(path), extension_length = SDL_strlen(extension);
    // The path must be strictly longer than the extension, so a file named just ".zip" does not
    // count; "Game.SIT" (8 characters) against ".sit" (4) compares from offset 4.
    return length > extension_length && SDL_strcasecmp(path + length - extension_length, extension) == 0;
}

static bool is_archive(const char *path, const uint8_t *start, size_t length)
{
    for (const char *extension : ARCHIVE_EXTENSIONS) {
        if (has_extension(path, extension)) {
            return true;
        }
    }
    // Without a known extension the first four bytes decide, read big-endian. A length of 0, given
    // when those bytes could not be read, leaves the extension as the only test.
    return length >= 4 && (read_be32(start) == fourcc("SIT!") || read_be32(start) == 0x504B0304 /* zip */);
}

static const char *base_name(const char *path)
{
    // Only '/' separates; a path without one is its own base name.
    const char *slash = SDL_strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static uint8_t *load_limited(const char *path, size_t *length)
{
    FILE *file = file_open_read(path);
    if (!file) {
        return nullptr;
    }
    const int64_t size = file_length(file);
    uint8_t *bytes = nullptr;
    // A negative size, meaning the length is unknown, or one above MAX_FILE_BYTES gives null just
    // as an unreadable file does, and *length is then left untouched.
    if (size >= 0 && size <= MAX_FILE_BYTES) {
        // The extra byte means an empty file still gets a block of its own; *length reports only
        // the file's size.
        bytes = (uint8_t *)alloc_or_die((size_t)size + 1);
        if (!file_read_at(file, 0, bytes, (size_t)size)) {
            SDL_free(bytes);
            bytes = nullptr;
        }
        *length = (size_t)size;
    }
    fclose(file);
    return bytes;
}

/* A file on disk, with the AppleDouble companion that holds its resource
 * fork when there is one. */
static void import_loose_file(ImportWalk *walk, const char *path, const char *companion, const char *shown)
{
    size_t length = 0;
    uint8_t *bytes = load_limited(path, &length);
    // An unreadable or oversized file still counts as looked at, but it gets no row and is never
    // considered.
    if (!bytes) {
        walk->report->files_looked_at++;
        return;
    }
    MacFile file = {};
    // file must own its forks apart from bytes, which is freed on the next line.
    mac_file_split(bytes, length, &file);
    SDL_free(bytes);
    if (companion) {
        uint8_t *companion_bytes = load_limited(companion, &length);
        MacFile forks = {};
        // Only a companion that splits as AppleDouble counts. Its resource fork, type and creator
        // replace the loose file's, while the data fork stays the loose file's.
        if (companion_bytes && mac_file_split(companion_bytes, length, &forks) == MAC_FILE_APPLEDOUBLE) {
            SDL_free(file.resource);
            file.resource = forks.resource;
            file.resource_length = forks.resource_length;
            file.type = forks.type;
            file.creator = forks.creator;
            // Nulling the moved fork keeps mac_file_free(&forks) from freeing what file now owns.
            forks.resource = nullptr;
        }
        mac_file_free(&forks);
        SDL_free(companion_bytes);
    }
    // When no container supplied a Mac name, the disk name is used without a leading "._", so
    // "._Game" read alone is named "Game".
    if (file.name[0] == 0) {
        const char *name = base_name(path);
        mac_file_set_name(&file, SDL_strncmp(name, "._", 2) == 0 ? name + 2 : name);
    }
    walk->report->files_looked_at++;
    walk->consider(walk, shown, &file);
    mac_file_free(&file);
}

static void import_volume(ImportWalk *walk, const HfsVolume *volume, const char *shown)
{
    for (int i = 0; i < hfs_file_count(volume); i++) {
        const HfsFile *entry = hfs_file(volume, i);
        // The row names the entry by the image's shown name and its path inside: "/a/disk.dsk" and
        // "X" give "/a/disk.dsk: X".
        char *found = format_alloc("%s: %s", shown, entry->path);
        walk->report->files_looked_at++;
        MacFile file = {};
        SDL_memcpy(file.name, entry->mac_name, sizeof entry->mac_name);
        file.type = entry->type;
        file.creator = entry->creator;
        const char *error = nullptr;
        // A fork over MAX_FILE_BYTES skips the whole entry before anything is read.
        if (entry->length[HFS_DATA_FORK] > MAX_FILE_BYTES || entry->length[HFS_RESOURCE_FORK] > MAX_FILE_BYTES) {
            error = "too large to be the game's";
        } else {
            file.resource = hfs_read_fork(volume, entry, HFS_RESOURCE_FORK, &file.resource_length, &error);
            // The data fork is read only when a resource fork came back.
            file.data = file.resource ? hfs_read_fork(volume, entry, HFS_DATA_FORK, &file.data_length, &error) : nullptr;
        }
        if (error) {
            char *detail = format_alloc("not read: %s", error);
            import_report_add(walk->report, found, IMPORT_SOURCE, IMPORT_SKIPPED, detail);
            SDL_free(detail);
        } else {
            // consider may keep or free the forks, and mac_file_free then releases whatever is
            // left in file.
            walk->consider(walk, found, &file);
        }
        mac_file_free(&file);
        SDL_free(found);
    }
}

// Callers pass "%s" to show a fixed text unchanged.
static void skip_source(ImportWalk *walk, const char *shown, const char *format, const char *detail)
{
    char *text = format_alloc(format, detail);
    import_report_add(walk->report, shown, IMPORT_SOURCE, IMPORT_SKIPPED, text);
    SDL_free(text);
}

/* Removes a folder unar filled; links inside are removed, never followed. */
static SDL_EnumerationResult SDLCALL remove_entry(void *, const char *folder, const char *name)
{
    char *path = format_alloc("%s%s", folder, name);
    SDL_PathInfo info;
    // A directory is emptied first by recursing with a trailing '/', because a folder must be
    // empty before it can be removed. A link, even one to a folder, is removed as the link itself.
    if (!file_is_link(path) && SDL_GetPathInfo(path, &info) && info.type == SDL_PATHTYPE_DIRECTORY) {
        char *inner = format_alloc("%s/", path);
        SDL_EnumerateDirectory(inner, remove_entry, nullptr);
        SDL_free(inner);
    }
    SDL_RemovePath(path);
    SDL_free(path);
    // Failures are passed over so that the rest of the tree is still removed.
    return SDL_ENUM_CONTINUE;
}

static void remove_tree(const char *folder)
{
    SDL_EnumerateDirectory(folder, remove_entry, nullptr);
    // The folder itself goes last, once its entries are gone.
    SDL_RemovePath(folder);
}

static void walk_folder(ImportWalk *walk, const char *folder, const char *shown, int depth, int nesting);

/* unar writes each resource fork as a "._" AppleDouble companion into a
 * folder of our own, which is then read like any folder and removed. The
 * archive's path is one argument of the vector: no shell sees it. */
static void import_archive(ImportWalk *walk, const char *path, const char *shown, int nesting)
{
    char *temp = file_make_temp_folder();
    // Without a temporary folder there is nowhere to unpack to, so the archive is skipped with
    // advice to unpack it by hand.
    if (!temp) {
        skip_source(walk, shown, "%s", "archives are unpacked with unar, which cannot run here: unpack it yourself "
                                       "(keeping the resource forks) and import the folder");
        return;
    }
    // A path that starts with '-' gets "./" in front, so that unar reads it as a file and not as
    // an option.
    char *archive = path[0] == '-' ? format_alloc("./%s", path) : format_alloc("%s", path);
    const char *args[] = {"unar", "-q", "-f", "-D", "-k", "hidden", "-o", temp, archive, nullptr};
    SDL_Process *process = SDL_CreateProcess(args, false);
    int status = -1;
    if (process) {
        // The process is polled every 20 ms instead of being waited on, so a hung unar can be
        // killed after UNAR_TIMEOUT_MS (300 000 ms, five minutes). Its status is then forced to
        // -1, which is reported as stopped.
        const Uint64 deadline = SDL_GetTicks() + UNAR_TIMEOUT_MS;
        while (!SDL_WaitProcess(process, false, &status)) {
            if (SDL_GetTicks() > deadline) {
                SDL_KillProcess(process, true);
                SDL_WaitProcess(process, true, &status);
                status = -1;
                break;
            }
            SDL_Delay(20);
        }
        SDL_DestroyProcess(process);
    }
    // A process that could not be created is reported as unar not being installed.
    if (!process) {
        skip_source(walk, shown, "%s", "unar is not installed: install it (on Debian and Ubuntu: apt install unar), "
                                       "or unpack the archive yourself and import the folder");
    } else if (status != 0) {
        skip_source(walk, shown, "unar could not unpack it (%s)", status < 0 ? "stopped" : "it reported an error");
    } else {
        // The unpacked tree starts again at depth 0 but with nesting raised by one, so an archive
        // found inside is unpacked only while nesting stays below IMPORT_NESTING.
        walk_folder(walk, temp, shown, 0, nesting + 1);
    }
    // The temporary folder is removed whether unar succeeded, failed or was killed.
    remove_tree(temp);
    SDL_free(archive);
    SDL_free(temp);
}

static void import_file(ImportWalk *walk, const char *path, const char *companion, const char *shown, int nesting)
{
    FILE *file = file_open_read(path);
    if (!file) {
        skip_source(walk, shown, "cannot be read: %s", std::strerror(errno));
        return;
    }
    HfsVolume *volume = nullptr;
    const char *error = nullptr;
    // The HFS probe comes first. A volume that is refused is only reported: it is never tried as
    // an archive or as a loose file.
    const HfsOpenResult result = hfs_volume_open(file, &volume, &error);
    uint8_t start[4] = {};
    // If the first four bytes cannot be read, is_archive judges by the extension alone.
    const bool archive = result == HFS_NOT_A_VOLUME && is_archive(path, start, file_read_at(file, 0, start, 4) ? 4 : 0);
    if (result == HFS_OPENED) {
        import_volume(walk, volume, shown);
        hfs_volume_close(volume);
    } else if (result == HFS_REFUSED) {
        skip_source(walk, shown, "not imported: %s", error);
    }
    // The file is closed before either branch, and both reopen the path by name.
    fclose(file);
    // Once nesting reaches IMPORT_NESTING, an archive is no longer unpacked and is read as a loose
    // file instead.
    if (archive && nesting < IMPORT_NESTING) {
        import_archive(walk, path, shown, nesting);
    } else if (result == HFS_NOT_A_VOLUME) {
        import_loose_file(walk, path, companion, shown);
    }
}

// names points to MAX_FOLDER_ENTRIES slots, and the first count of them are filled.
struct FolderEntries {
    char **names;
    int count;
};

static SDL_EnumerationResult SDLCALL collect_entry(void *user, const char *, const char *name)
{
    FolderEntries *entries = (FolderEntries *)user;
    // Once the block is full, SDL_ENUM_SUCCESS ends the enumeration early, so entries beyond 4096
    // are never seen.
    if (entries->count == MAX_FOLDER_ENTRIES) {
        return SDL_ENUM_SUCCESS;
    }
    entries->names[entries->count++] = format_alloc("%s", name);
    return SDL_ENUM_CONTINUE;
}

static int SDLCALL compare_names(const void *a, const void *b)
{
    // The order is by plain bytes and case-sensitive, so "B" sorts before "a" and "._x" before any
    // name that starts with a letter.
    return SDL_strcmp(*(char *const *)a, *(char *const *)b);
}

static bool entry_exists(const FolderEntries &entries, const char *name)
{
    for (int i = 0; i < entries.count; i++) {
        if (SDL_strcmp(entries.names[i], name) == 0) {
            return true;
        }
    }
    return false;
}

/* Each entry once, in name order: a "._" companion goes with the file it
 * is for, and alone only when that file is missing. Links are passed by,
 * so nothing outside the folder is reached through one. */
static void walk_folder(ImportWalk *walk, const char *folder, const char *shown, int depth, int nesting)
{
    // Each level of the recursion holds its own block of 4096 pointers until its loop ends.
    FolderEntries entries = {(char **)alloc_or_die(sizeof(char *) * MAX_FOLDER_ENTRIES), 0};
    SDL_EnumerateDirectory(folder, collect_entry, &entries);
    SDL_qsort(entries.names, (size_t)entries.count, sizeof(char *), compare_names);
    for (int i = 0; i < entries.count; i++) {
        const char *name = entries.names[i];
        const bool is_companion = SDL_strncmp(name, "._", 2) == 0;
        // A folder named __MACOSX is never entered. A "._" entry is skipped when the name after
        // the prefix is also in this folder, because that file reads it as its companion.
        if (SDL_strcmp(name, "__MACOSX") == 0 || (is_companion && entry_exists(entries, name + 2))) {
            continue;
        }
        char *path = format_alloc("%s%s", folder, name);
        char *inner_shown = format_alloc("%s/%s", shown, name);
        SDL_PathInfo info;
        // Links, entries whose info cannot be read, and types other than folder or file are passed
        // by without a row.
        if (file_is_link(path) || !SDL_GetPathInfo(path, &info)) {
            /* passed by */
        } else if (info.type == SDL_PATHTYPE_DIRECTORY) {
            // With IMPORT_FOLDER_DEPTH at 8, folders down to eight levels below the start are
            // walked, and a ninth level is dropped silently.
            if (depth < IMPORT_FOLDER_DEPTH) {
                char *inner = format_alloc("%s/", path);
                walk_folder(walk, inner, inner_shown, depth + 1, nesting);
                SDL_free(inner);
            }
        } else if (info.type == SDL_PATHTYPE_FILE) {
            char *companion = is_companion ? nullptr : format_alloc("%s._%s", folder, name);
            // The companion is used only if its exact name was collected from this folder; the
            // lookup compares the part after the folder prefix.
            const bool paired = companion && entry_exists(entries, companion + SDL_strlen(folder));
            // inner_shown names the row by its path under shown: file App in a folder shown as
            // "Disk" becomes "Disk/App".
            import_file(walk, path, paired ? companion : nullptr, inner_shown, nesting);
            SDL_free(companion);
        }
        SDL_free(inner_shown);
        SDL_free(path);
    }
    for (int i = 0; i < entries.count; i++) {
        SDL_free(entries.names[i]);
    }
    SDL_free(entries.names);
}

void import_source(ImportWalk *walk, const char *path, const char *shown, int nesting)
{
    SDL_PathInfo info;
    // Any path that cannot be stat'ed gives one skipped row, "not found", whatever the cause.
    if (!SDL_GetPathInfo(path, &info)) {
        skip_source(walk, shown, "%s", "not found");
    } else if (info.type == SDL_PATHTYPE_DIRECTORY) {
        const size_t length = SDL_strlen(path);
        // walk_folder joins names directly, so the folder gets a trailing '/' unless it already
        // ends with one.
        char *folder = length && path[length - 1] == '/' ? format_alloc("%s", path) : format_alloc("%s/", path);
        walk_folder(walk, folder, shown, 0, nesting);
        SDL_free(folder);
    } else {
        /* A companion named on its own is read with the file it is for. */
        const char *name = base_name(path);
        // The companion sits beside the file: the part of the path before the base name, then "._"
        // and the name, so "/a/App" gives "/a/._App".
        char *companion = format_alloc("%.*s._%s", (int)(name - path), path, name);
        SDL_PathInfo companion_info;
        // A name that already starts with "._" is never paired. A companion is used only when it
        // is a regular file and not a link.
        const bool paired = SDL_strncmp(name, "._", 2) != 0 && !file_is_link(companion) &&
                            SDL_GetPathInfo(companion, &companion_info) && companion_info.type == SDL_PATHTYPE_FILE;
        import_file(walk, path, paired ? companion : nullptr, shown, nesting);
        SDL_free(companion);
    }
}
