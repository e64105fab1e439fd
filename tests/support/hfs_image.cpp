/*
 * Builds HFS volume images by running one hfsutils command per method on a file in a temporary
 * folder. Each method returns whether the command exited with 0 and keeps its error output in
 * last_error. format has to come first, because it creates the image file and the volume on it.
 * bytes reads the file back as it stands.
 */
#include "support/hfs_image.h"

#include "support/external_tools.h"
#include "support/run_program.h"
#include "writer/byte_writer.h"

bool have_hfsutils() { return have_program("hformat") && have_program("hcopy"); }

HfsImageBuilder::HfsImageBuilder(const TempFolder &folder, const std::string &file_name)
    : folder(folder), image(folder.path + file_name)
{
}

/* hfsutils keeps the mounted volume in $HOME/.hcwd: each image gets the
 * folder as its home so that tests running at once keep apart. */
bool HfsImageBuilder::run(const char *program, const std::vector<std::string> &args)
{
    // Programs are looked up only in /usr/bin, and the HOME entry replaces the inherited one for
    // the child alone.
    const ProgramResult result = run_program(std::string("/usr/bin/") + program, args, {"HOME=" + folder.path});
    last_error = result.err;
    return result.exit_status == 0;
}

bool HfsImageBuilder::format(const std::string &volume_name, uint32_t kilobytes)
{
    // The image starts as a zero-filled file of the requested size, so 800 kilobytes gives 819200
    // bytes, and hformat then writes the volume onto it. A failed write skips hformat.
    return write_file(image, Bytes((size_t)kilobytes * 1024, 0)) && run("hformat", {"-l", volume_name, image});
}

bool HfsImageBuilder::make_folder(const std::string &hfs_path) { return run("hmkdir", {hfs_path}); }

bool HfsImageBuilder::copy_macbinary(const std::vector<uint8_t> &macbinary, const std::string &hfs_path)
{
    // The MacBinary bytes pass through a file with a fixed name in the folder, which each call
    // overwrites.
    const std::string source = folder.write("hcopy-source.bin", macbinary);
    return run("hcopy", {"-m", source, hfs_path});
}

bool HfsImageBuilder::remove(const std::string &hfs_path) { return run("hdel", {hfs_path}); }

bool HfsImageBuilder::rename(const std::string &from, const std::string &to) { return run("hrename", {from, to}); }

std::vector<uint8_t> HfsImageBuilder::bytes() const
{
    return read_file_bytes(image);
}
