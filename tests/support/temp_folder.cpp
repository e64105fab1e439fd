/*
 * Creates a uniquely named folder under the system temporary folder and writes files into it,
 * creating subfolders as needed. The destructor removes the folder with everything in it.
 * read_file_bytes reads a whole file into bytes and gives an empty result for a file it cannot
 * open.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <io.h>

/* Windows has no mkdtemp: a name no file has, then the folder under it. */
static const char *make_temp_folder(char *pattern)
{
    std::error_code error;
    // _mktemp fills in the X's in place, and the folder is created only if that succeeded.
    return _mktemp(pattern) && std::filesystem::create_directory(pattern, error) ? pattern : nullptr;
}
#else
static const char *make_temp_folder(char *pattern) { return mkdtemp(pattern); }
#endif

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X's in place, so it needs the writable, null-terminated copy made
    // below.
    std::string pattern = (std::filesystem::temp_directory_path() / "stahl-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char *made = make_temp_folder(buffer.data());
    // If creation fails, path falls back to the pattern with its X's still in it.
    path = std::string(made ? made : pattern) + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Errors are ignored, so destruction never throws.
    std::filesystem::remove_all(path, ignored);
}

std::string TempFolder::write(const std::string &name, const std::vector<uint8_t> &bytes) const
{
    const std::filesystem::path full = path + name;
    // full.parent_path() is the folder itself for a plain name, or the nested folder for a name
    // like "config/user-dirs.dirs".
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    return full.string();
}

std::string TempFolder::write_text(const std::string &name, const std::string &text) const
{
    return write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> read_file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
