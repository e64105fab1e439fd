/* Resource files made for one test, and the audio state put back to
 * nothing between tests: no device, no song, no instruments, no sounds,
 * both sound settings on. */
#pragma once

#include "audio/audio.h"
#include "audio/music.h"
#include "audio/sound_table.h"
#include "audio/synth.h"
#include "dataset/audio/instruments.h"
#include "dataset/audio/midi_file.h"
#include "dataset/audio/sound_image.h"
#include "resources/game_data.h"
#include "state/settings.h"
#include "support/temp_folder.h"
#include "writer/encoders.h"
#include "writer/fork_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

inline void audio_reset_all()
{
    audio_close();
    music_stop();
    close_synth();
    sound_table_free();
    resources_close_all();
    audio = {};
    music = {nullptr, NO_EVENT, 0.0, 0.0, NO_SONG, 0, nullptr};
    settings.sound_flags = SOUND_EFFECTS | SOUND_MUSIC;
}

/* A 'snd ' image of n samples of a sine of `period` samples (or a
 * constant when period is 0), 8-bit offset binary. */
inline Bytes sine_samples(size_t n, double period, double amplitude = 0.9)
{
    Bytes out(n);
    for (size_t i = 0; i < n; i++) {
        const double v = period > 0 ? amplitude * std::sin(2 * M_PI * (double)i / period) : amplitude;
        out[i] = (uint8_t)std::lround(128 + 127 * v);
    }
    return out;
}

class AudioFixture : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override { audio_reset_all(); }
    void TearDown() override { audio_reset_all(); }

    /* Writes the resources as a raw fork and opens it as the main file (or
     * the scenario file). */
    void open_file(const std::vector<ForkResource> &list, bool scenario = false)
    {
        const std::string path = write_container(folder.path, scenario ? "scenario.rsrc" : "main.rsrc", CONTAINER_RAW,
                                                 compose_resource_fork(list));
        ResourceFile *file = resource_file_open(path.c_str(), nullptr);
        ASSERT_NE(file, nullptr);
        (scenario ? resources.scenario_file : resources.main_file) = file;
    }
};
