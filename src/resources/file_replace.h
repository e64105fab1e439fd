/* Replacing a file without ever losing the old one: the new bytes go to a
 * temporary file beside the target, are flushed to disk, and only then
 * renamed over it in one step. Saved games and recorded demos both go
 * through here. */
#pragma once

#include <cstddef>

/* Appended to the target's path for the file written first; when that name
 * is taken, ".1", ".2" and so on follow it, this many names in all. */
constexpr char FILE_REPLACE_TEMP_SUFFIX[] = ".saving";
constexpr int FILE_REPLACE_TEMP_ATTEMPTS = 100;

/* The temporary file's name in the target's folder when the target's name
 * is too long to take the suffix, numbered in the same way. */
constexpr char FILE_REPLACE_SHORT_TEMP_NAME[] = "stahlport.saving";

enum FileReplaceResult {
    FILE_REPLACED,
    /* Nothing was written: the link chain does not end, the target may not
     * be written, or no temporary name is free. */
    FILE_REPLACE_REFUSED,
    /* Writing, flushing, closing or renaming failed; the temporary file is
     * removed and the target is as it was. */
    FILE_REPLACE_FAILED,
};

/* Writes `length` bytes as the new content of `path`. A symbolic link is
 * followed to the file it names, which is replaced there, so the link stays
 * a link. The new file keeps the old one's permission bits, and the folder
 * is flushed after the rename, so that a save reported as written is the
 * one found after a power cut. A temporary file left over by a write that
 * was cut short, or anything else under its name, is neither followed nor
 * overwritten. On failure errno says why. */
FileReplaceResult file_replace(const char *path, const void *bytes, size_t length);

/* Whether file_replace can write `path` now, found out before anything is
 * worth writing there: 0, or the errno value that says why not (ELOOP for
 * a link chain that does not end, EISDIR for a folder, EACCES for a file
 * that may not be written, and whatever creating a file there gives:
 * ENOENT for a folder that does not exist, ENAMETOOLONG, ...). A file
 * created to find out is removed again; nothing that exists changes. */
int file_replace_check(const char *path);
