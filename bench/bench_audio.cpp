/* The synthesizer and sequencer on the free data set's busiest song: how
 * many times faster than real time a song renders, the worst time one
 * callback's stretch takes against the audio it delivers, and, in the same
 * run, the whole render_audio process next to fluidsynth rendering the
 * same song as a MIDI file with Debian's small General MIDI soundfont. */
#include "audio/music.h"
#include "audio/synth.h"
#include "dataset/audio/midi_file.h"
#include "dataset/audio/songs.h"
#include "dataset/media.h"
#include "resources/game_data.h"
#include "writer/fork_writer.h"

#include <benchmark/benchmark.h>
#include <SDL3/SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

constexpr int DEVICE_FRAMES = 1024;
constexpr int CHUNK = 2 * DEVICE_FRAMES;  /* the mix buffer of such a device */
constexpr const char *SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct BenchFiles {
    std::string folder, rsrc, midi;
    uint16_t song_id = 0;
    double seconds = 0;
};

/* The song with the most notes per second. */
const SongResource &busiest(const std::vector<SongResource> &list)
{
    const SongResource *best = &list[0];
    double best_rate = 0;
    for (const SongResource &s : list) {
        size_t notes = 0;
        uint32_t end = 0;
        for (const MidiTrack &t : s.song.tracks) {
            for (const MidiMessage &m : t.events) {
                notes += (m.bytes[0] & 0xF0) == 0x90;
            }
            end = std::max(end, t.end_tick);
        }
        const double rate = notes / (double)end;
        if (rate > best_rate) {
            best_rate = rate;
            best = &s;
        }
    }
    return *best;
}

const BenchFiles &files()
{
    static BenchFiles f;
    if (f.rsrc.empty()) {
        f.folder = (std::filesystem::temp_directory_path() / "stahl_bench_audio").string();
        std::filesystem::create_directories(f.folder);
        f.rsrc = write_container(f.folder, "main.rsrc", CONTAINER_RAW, compose_resource_fork(media_main_resources()));
        static const std::vector<SongResource> list = songs();
        const SongResource &song = busiest(list);
        f.song_id = song.id;
        f.midi = f.folder + "/busiest.mid";
        write_file(f.midi, write_midi(song.song));
    }
    return f;
}

void open_song()
{
    if (!resources.main_file) {
        resources.main_file = resource_file_open(files().rsrc.c_str(), nullptr);
        load_instruments();
    }
    music_stop();
    song_start(files().song_id);
}

double song_seconds() { return music.song->events[music.song->last].time / 1000.0; }

void BM_SynthRenderBusiestSong(benchmark::State &state)
{
    open_song();
    if (!music.song) {
        state.SkipWithError("no song");
        return;
    }
    std::vector<float> mix(2 * CHUNK);
    const int frames = (int)(song_seconds() * 44100);
    double voice_frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        song_start(files().song_id);
        state.ResumeTiming();
        for (int done = 0; done < frames; done += CHUNK) {
            music_render(mix.data(), CHUNK);
            state.PauseTiming();
            for (const SynthVoice &v : synth.voices) {
                voice_frames += voice_active(v) ? CHUNK : 0;
            }
            state.ResumeTiming();
        }
    }
    state.counters["audio_s"] = benchmark::Counter(song_seconds() * (double)state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["voices_avg"] = voice_frames / ((double)frames * (double)state.iterations());
    state.SetLabel("song " + std::to_string(files().song_id));
}
BENCHMARK(BM_SynthRenderBusiestSong)->Unit(benchmark::kMillisecond);

/* Parsing the song that is hardest to merge: 65535 tracks of one event
 * each, at as many distinct ticks (read when a level starts). */
void BM_MidiParseOneEventTracks(benchmark::State &state)
{
    static const Bytes file = one_event_tracks_midi(65535);
    for (auto _ : state) {
        MidiReader reader = {file.data(), file.size(), 0};
        Song *song = midi_parse(&reader);
        benchmark::DoNotOptimize(song);
        song_free(song);
    }
    state.SetLabel(std::to_string(file.size()) + " bytes");
}
BENCHMARK(BM_MidiParseOneEventTracks)->Unit(benchmark::kMillisecond);

/* The synthesizer's ceiling: all eight voices holding notes of the data
 * set's looped instruments, a chord spread over four octaves. */
void BM_SynthRenderEightVoices(benchmark::State &state)
{
    open_song();
    music_stop();
    std::vector<float> mix(2 * CHUNK);
    const int seconds = 10;
    for (auto _ : state) {
        state.PauseTiming();
        for (SynthVoice &v : synth.voices) {
            v = {};
        }
        channel_table_free();
        for (int c = 0; c < SYNTH_CHANNELS; c++) {
            channel_get(c);
        }
        std::vector<int32_t> sustained;
        for (int32_t p = 0; p < synth.preset_count; p++) {
            if (synth.presets[p].region.loop_mode != 0 && synth.presets[p].region.group == 0) {
                sustained.push_back(p);
            }
        }
        for (int i = 0; i < MAX_VOICES; i++) {
            note_on(sustained[(size_t)i % sustained.size()], (uint8_t)(36 + 6 * i), 0.8f);
        }
        state.ResumeTiming();
        for (int done = 0; done < seconds * 44100; done += CHUNK) {
            synth_render(mix.data(), CHUNK, false);
        }
    }
    int active = 0;
    for (const SynthVoice &v : synth.voices) {
        active += voice_active(v);
    }
    state.counters["audio_s"] = benchmark::Counter(seconds * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["voices_at_end"] = active;
}
BENCHMARK(BM_SynthRenderEightVoices)->Unit(benchmark::kMillisecond);

/* The audio thread's own processor time, so that a busy machine's
 * scheduling does not count against the renderer. */
double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void BM_WorstCallbackStretch(benchmark::State &state)
{
    open_song();
    std::vector<float> mix(2 * CHUNK);
    const int frames = (int)(song_seconds() * 44100);
    double worst = 0;
    for (auto _ : state) {
        for (int done = 0; done < frames; done += DEVICE_FRAMES) {
            const double start = thread_seconds();
            music_render(mix.data(), DEVICE_FRAMES);
            worst = std::max(worst, thread_seconds() - start);
        }
    }
    state.counters["worst_fraction"] = worst / (DEVICE_FRAMES / 44100.0);
}
BENCHMARK(BM_WorstCallbackStretch)->Unit(benchmark::kMillisecond)->Iterations(3);

/* Whole processes, each rendering one pass of the same song to a WAV. */
void time_process(benchmark::State &state, const std::string &command)
{
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
}

void BM_ProcessRenderAudio(benchmark::State &state)
{
    const BenchFiles &f = files();
    const std::string tool = (std::filesystem::path(STAHL_TOOLS_DIR) / "render_audio").string();
    time_process(state, tool + " --rsrc '" + f.rsrc + "' --midi '" + f.midi + "' --out '" + f.folder + "/ours.wav'");
}
BENCHMARK(BM_ProcessRenderAudio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ProcessFluidsynth(benchmark::State &state)
{
    if (!std::filesystem::exists(SOUNDFONT) || std::system("command -v fluidsynth >/dev/null") != 0) {
        state.SkipWithError("fluidsynth or its soundfont is not installed");
        return;
    }
    const BenchFiles &f = files();
    time_process(state, "fluidsynth -n -i -q -r 44100 -F '" + f.folder + "/peer.wav' " + SOUNDFONT + " '" + f.midi +
                             "' >/dev/null 2>&1");
}
BENCHMARK(BM_ProcessFluidsynth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
