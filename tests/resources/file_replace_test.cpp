/* The crash-safe replacement on its own: what the new file keeps of the
 * old one, the names it is written under first, what it asks the system
 * to put on disk, and what it leaves behind when the system fails it. */
#include "resources/file_io.h"
#include "resources/file_replace.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The two contents differ in length, three bytes against four, so a replacement that kept part of
// the old file would not read back equal to NEW_BYTES.
const std::vector<uint8_t> OLD_BYTES = {'o', 'l', 'd'};
const std::vector<uint8_t> NEW_BYTES = {'n', 'e', 'w', '!'};

// Lists every entry of the folder by name, sorted so comparisons do not depend on directory order;
// any temporary file left behind shows up here.
std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Replaces the file at path with NEW_BYTES and hands back file_replace's result unchanged.
FileReplaceResult replace(const std::string &path)
{
    return file_replace(path.c_str(), NEW_BYTES.data(), NEW_BYTES.size());
}

/* What the stand-in for the system's flush saw: each flushed file's kind
 * and identity, and whether the target held the new bytes by then. */
struct Flush {
    // True when fstat reported a directory; device and inode then identify which file was flushed.
    bool folder;
    dev_t device;
    ino_t inode;
    // Whether the watched target already read back as NEW_BYTES at the moment of this flush.
    bool target_new;
};

class FileReplace : public ::testing::Test {
protected:
    TempFolder folder;
    // Static because record_flush is installed as a plain function pointer and cannot reach the
    // fixture's instance members.
    static inline std::string watched;
    static inline std::vector<Flush> flushes;

    void TearDown() override { file_system = {fdopen, fsync}; }

    // Records what is being flushed, then forwards to the real fsync so the replacement still
    // completes; info starts zeroed, so if fstat fails the entry reads as a non-folder with zero
    // identity.
    static int record_flush(int fd)
    {
        struct stat info = {};
        fstat(fd, &info);
        flushes.push_back({S_ISDIR(info.st_mode), info.st_dev, info.st_ino, read_file_bytes(watched) == NEW_BYTES});
        return fsync(fd);
    }
};

TEST_F(FileReplace, TheNewFileKeepsTheOldOnesPermissionBits)
{
    // A umask of 0022 would turn a freshly created 0660 into 0640 (0660 & ~0022), so matching 0660
    // shows the bits are copied from the old file rather than left to creation; 0755 checks
    // execute bits too.
    const mode_t old_umask = umask(0022);
    for (const mode_t mode : {0600, 0640, 0604, 0660, 0755}) {
        SCOPED_TRACE(mode);
        const std::string target = folder.write("game.save", OLD_BYTES);
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ASSERT_EQ(replace(target), FILE_REPLACED);
        struct stat info = {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        // Masking with 07777 drops the file-type bits and keeps permission, setuid, setgid and
        // sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(read_file_bytes(target), NEW_BYTES);
    }
    umask(old_umask);
}

/* The suffix takes 7 bytes of the 255 a name may hold; a longer name is
 * written first under the short name, which is numbered past leftovers. */
TEST_F(FileReplace, ANameTooLongForTheSuffixIsWrittenThroughAShortTemporaryName)
{
    const struct {
        size_t length;
        std::vector<std::string> leftovers;
    } cases[] = {
        {248, {}},
        {249, {}},
        {255, {}},
        {255, {FILE_REPLACE_SHORT_TEMP_NAME}},
        {255, {FILE_REPLACE_SHORT_TEMP_NAME, std::string(FILE_REPLACE_SHORT_TEMP_NAME) + ".1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes, " + std::to_string(c.leftovers.size()) + " leftovers");
        // Each case starts from an empty saves folder, so files from the previous case cannot
        // count.
        fs::remove_all(folder.path + "saves");
        // The five bytes of ".save" plus length minus five letters give a name of exactly c.length
        // bytes; 249 plus the 7-byte suffix is 256, one past the limit.
        const std::string name = std::string(c.length - 5, 'a') + ".save";
        const std::string target = folder.write("saves/" + name, OLD_BYTES);
        for (const std::string &leftover : c.leftovers) {
            folder.write("saves/" + leftover, OLD_BYTES);
        }
        ASSERT_EQ(replace(target), FILE_REPLACED) << std::strerror(errno);
        EXPECT_EQ(read_file_bytes(target), NEW_BYTES);
        std::vector<std::string> expected = c.leftovers;
        expected.push_back(name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(folder.path + "saves"), expected) << "no temporary file is left, no leftover touched";
        for (const std::string &leftover : c.leftovers) {
            EXPECT_EQ(read_file_bytes(folder.path + "saves/" + leftover), OLD_BYTES);
        }
    }
}

TEST_F(FileReplace, TheFolderIsFlushedAfterTheRename)
{
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "over an old file" : "a new file");
        fs::remove_all(folder.path + "saves");
        fs::create_directories(folder.path + "saves");
        watched = folder.path + "saves/game.save";
        if (exists) {
            folder.write("saves/game.save", OLD_BYTES);
        }
        flushes.clear();
        file_system.sync = record_flush;
        ASSERT_EQ(replace(watched), FILE_REPLACED);
        file_system.sync = fsync;

        struct stat saves = {};
        ASSERT_EQ(stat((folder.path + "saves").c_str(), &saves), 0);
        ASSERT_EQ(flushes.size(), 2u);
        EXPECT_FALSE(flushes[0].folder) << "the new bytes first";
        // The first flush comes before the target holds the new bytes, so the data is on disk
        // before the rename exposes it.
        EXPECT_FALSE(flushes[0].target_new);
        EXPECT_TRUE(flushes[1].folder) << "then the folder";
        EXPECT_EQ(flushes[1].device, saves.st_dev);
        EXPECT_EQ(flushes[1].inode, saves.st_ino) << "the target's own folder";
        EXPECT_TRUE(flushes[1].target_new) << "after the rename";
    }
}

TEST_F(FileReplace, ATemporaryFileThatCannotBeOpenedIsRemoved)
{
    const std::string target = folder.write("game.save", OLD_BYTES);
    // A lambda with no captures converts to the function pointer the hook expects; it fails the
    // way fdopen reports running out of memory.
    file_system.open_stream = [](int, const char *) -> FILE * {
        errno = ENOMEM;
        return nullptr;
    };
    EXPECT_EQ(replace(target), FILE_REPLACE_REFUSED);
    EXPECT_EQ(errno, ENOMEM) << "the system's reason";
    file_system.open_stream = fdopen;
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"game.save"});
    EXPECT_EQ(read_file_bytes(target), OLD_BYTES);
}

}  // namespace
