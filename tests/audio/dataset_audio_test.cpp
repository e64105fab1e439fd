/* The free data set heard through our synthesizer: every song and every
 * effect rendered by render_audio and measured by sox. Songs must not clip
 * after the music stream's gain, must not fall silent for more than two
 * seconds, and must join their loop as smoothly as they start; effects
 * must stay clear of the rails and be loud enough to hear. */
#include "dataset/media.h"
#include "support/external_tools.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct SoxStat {
    double length = 0, max = 0, min = 0, rms = 0, max_delta = 0;
};

std::string shell(const std::string &command)
{
    const ProgramResult r = run_program("/bin/sh", {"-c", command}, {}, 120);
    EXPECT_EQ(r.exit_status, 0) << command << "\n" << r.err;
    return r.out + r.err;
}

/* sox's "stat" of the whole file or of a stretch of it. */
SoxStat sox_stat(const std::string &wav, double from = -1, double seconds = 0)
{
    std::string command = "sox '" + wav + "' -n";
    if (from >= 0) {
        command += " trim " + std::to_string(from) + " " + std::to_string(seconds);
    }
    std::istringstream lines(shell(command + " stat 2>&1"));
    SoxStat s;
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, colon);
        const double value = std::atof(line.c_str() + colon + 1);
        if (key.rfind("Length", 0) == 0) s.length = value;
        else if (key.rfind("Maximum amplitude", 0) == 0) s.max = value;
        else if (key.rfind("Minimum amplitude", 0) == 0) s.min = value;
        else if (key.rfind("RMS     amplitude", 0) == 0) s.rms = value;
        else if (key.rfind("Maximum delta", 0) == 0) s.max_delta = value;
    }
    return s;
}

class DatasetAudio : public ::testing::Test {
protected:
    static TempFolder *folder;
    static std::string rsrc;

    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        rsrc = write_container(folder->path, "main.rsrc", CONTAINER_RAW, compose_resource_fork(media_main_resources()));
    }
    static void TearDownTestSuite() { delete folder; }
    void SetUp() override
    {
        if (!have_program("sox")) {
            GTEST_SKIP() << "sox is not installed";
        }
    }
    static std::string render(const std::string &args, const std::string &name)
    {
        const std::string wav = folder->path + name;
        shell(std::string(STAHL_RENDER_AUDIO) + " --rsrc '" + rsrc + "' " + args + " --out '" + wav + "'");
        return wav;
    }
};
TempFolder *DatasetAudio::folder;
std::string DatasetAudio::rsrc;

TEST_F(DatasetAudio, SongsPlayCleanlyAndLoopWithoutAClick)
{
    std::vector<uint16_t> ids = {media_title_song(), media_intermission_song()};
    for (uint16_t id : media_level_songs()) {
        ids.push_back(id);
    }
    for (uint16_t id : ids) {
        SCOPED_TRACE("song " + std::to_string(id));
        const double period = sox_stat(render("--song " + std::to_string(id), "one.wav")).length;
        ASSERT_GT(period, 5.0);
        const std::string wav = render("--song " + std::to_string(id) + " --seconds " + std::to_string(2 * period + 1),
                                       std::to_string(id) + ".wav");
        const SoxStat whole = sox_stat(wav);
        EXPECT_LT(whole.max, 1.0) << "clips";
        EXPECT_GT(whole.min, -1.0) << "clips";
        EXPECT_GT(whole.rms, 0.01) << "barely audible";

        /* sox's silence effect shortens every silence over 2 s (at -60 dB)
         * to 2 s; a song with none comes out as long as it went in. */
        const std::string squeezed = folder->path + "squeezed.wav";
        shell("sox '" + wav + "' '" + squeezed + "' silence -l 0 -1 2.0 0.1%");
        EXPECT_NEAR(sox_stat(squeezed).length, whole.length, 0.01) << "a silence longer than 2 s";

        /* The join sounds like the start over what still rings. */
        const double join = sox_stat(wav, period - 0.01, 0.03).max_delta;
        const double start = sox_stat(wav, 0, 0.03).max_delta;
        const double before = sox_stat(wav, period - 1.0, 0.9).max_delta;
        EXPECT_LE(join, 1.25 * std::max(start, before)) << "a click where the song loops";
    }
}

TEST_F(DatasetAudio, EffectsStayOffTheRailsAndCanBeHeard)
{
    for (uint16_t id : media_sound_ids()) {
        SCOPED_TRACE("sound " + std::to_string(id));
        const SoxStat s = sox_stat(render("--sound " + std::to_string(id), "sound.wav"));
        EXPECT_GT(s.length, 0.02);
        EXPECT_LT(s.max, 0.99);
        EXPECT_GT(s.min, -0.99);
        EXPECT_GT(s.rms, 0.03) << "barely audible";
    }
}

}  // namespace
