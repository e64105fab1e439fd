/* render_audio: renders the game's music and sound effects to WAV files,
 * through the same sequencer and synthesizer the audio thread runs, in the
 * same blocks and with the same clock.
 *
 *   render_audio --rsrc FILE [--scenario FILE] --song ID [--seconds S] --out FILE.wav [--events]
 *   render_audio --rsrc FILE --midi FILE.mid [--seconds S] --out FILE.wav [--events]
 *   render_audio --rsrc FILE [--scenario FILE] --sound ID --out FILE.wav [--info]
 *
 * Songs are written as 44100 Hz stereo 32-bit float WAV after the music
 * stream's gain, so a peak above 1.0 is a clip; without --seconds one loop
 * period is rendered. An effect is written as the unsigned 8-bit mono
 * samples an effect channel queues, at the sound's own rate. --events
 * prints every dispatched event as "MS TYPE CHANNEL DATA1 DATA2" (times
 * counted from the song's start across loops). --voices prints how the
 * eight voices were shared: "steal MS CHANNEL KEY DBFS" for a note-on that
 * took a voice still sounding (at the level it had then), "dropped MS
 * CHANNEL KEY" for one that found none, and last "busy FRACTION", the
 * share of 64-frame blocks with every voice in use. --info prints a
 * sound's header: "rate HZ base KEY loop START END count N". */
#include "audio/audio.h"
#include "audio/music.h"
#include "audio/sound_table.h"
#include "audio/synth.h"
#include "resources/game_data.h"
#include "writer/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

/* The mix buffer of a device that asks for 1024 frames at a time. */
constexpr int CHUNK_FRAMES = 2 * FALLBACK_DEVICE_FRAMES;

struct Options {
    std::string rsrc, scenario, midi, out;
    int song = -1;
    int sound = -1;
    double seconds = -1;
    bool events = false;
    bool voices = false;
    bool info = false;
};

static void usage()
{
    std::fprintf(stderr,
                 "usage: render_audio --rsrc FILE [--scenario FILE] (--song ID | --midi FILE.mid | --sound ID)\n"
                 "                    [--seconds S] [--events] [--voices] [--info] --out FILE.wav\n");
    std::exit(2);
}

static Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) {
                usage();
            }
            return argv[++i];
        };
        if (a == "--rsrc") o.rsrc = value();
        else if (a == "--scenario") o.scenario = value();
        else if (a == "--song") o.song = std::atoi(value());
        else if (a == "--midi") o.midi = value();
        else if (a == "--sound") o.sound = std::atoi(value());
        else if (a == "--seconds") o.seconds = std::atof(value());
        else if (a == "--out") o.out = value();
        else if (a == "--events") o.events = true;
        else if (a == "--voices") o.voices = true;
        else if (a == "--info") o.info = true;
        else usage();
    }
    const int sources = (o.song >= 0) + !o.midi.empty() + (o.sound >= 0);
    if (o.rsrc.empty() || sources != 1 || (o.out.empty() && !o.events && !o.voices && !o.info)) {
        usage();
    }
    return o;
}

static const char *event_name(uint8_t type)
{
    switch (type) {
    case EVENT_NOTE_OFF: return "note_off";
    case EVENT_NOTE_ON: return "note_on";
    case EVENT_KEY_PRESSURE: return "key_pressure";
    case EVENT_CONTROLLER: return "controller";
    case EVENT_PROGRAM: return "program";
    case EVENT_CHANNEL_PRESSURE: return "channel_pressure";
    case EVENT_PITCH_BEND: return "pitch_bend";
    case EVENT_TEMPO: return "tempo";
    case EVENT_END: return "end";
    default: return "?";
    }
}

static void print_event(const MidiEvent &e, double ms)
{
    std::printf("%.0f %s %d %d %d\n", ms, event_name(e.type), e.channel, e.data1, e.data2);
}

/* What the voices were just before the event being observed: the state
 * after the last block rendered or the last event dispatched. */
struct VoiceWatch {
    bool print_events, watch_voices;
    SynthVoice before[MAX_VOICES];
    uint32_t play_counter_before;
    uint64_t blocks, blocks_all_busy;
};
static VoiceWatch watch;

static void remember_voices()
{
    std::memcpy(watch.before, synth.voices, sizeof watch.before);
    watch.play_counter_before = synth.play_counter;
}

/* The voice's output level in its louder channel: envelope, note gain,
 * pan and the music's gain over the sample's peak where the voice stands. */
static double voice_level_dbfs(const SynthVoice &v)
{
    const SynthRegion &r = *v.region;
    const uint32_t at = (uint32_t)v.position;
    float peak = 0;
    for (uint32_t i = at > r.offset + 64 ? at - 64 : r.offset; i < at + 64 && i < r.end; i++) {
        peak = std::max(peak, std::fabs(synth.pool[i]));
    }
    const double gain = v.amplitude.level * std::pow(10.0, v.note_gain_db / 20.0) * std::max(v.pan_left, v.pan_right) * MUSIC_GAIN;
    return 20 * std::log10(std::max(1e-9, gain * peak));
}

static void watch_note_on(const MidiEvent &e, double ms)
{
    if (synth.play_counter == watch.play_counter_before) {
        return;  /* no channel yet: the note was ignored */
    }
    for (int i = 0; i < MAX_VOICES; i++) {
        const SynthVoice &v = synth.voices[i];
        if (voice_active(v) && v.play_index == synth.play_counter - 1) {
            if (voice_active(watch.before[i])) {
                std::printf("steal %.0f %d %d %.1f\n", ms, e.channel, e.data1, voice_level_dbfs(watch.before[i]));
            }
            return;
        }
    }
    std::printf("dropped %.0f %d %d\n", ms, e.channel, e.data1);
}

static void observe_event(const MidiEvent &e, double ms)
{
    if (watch.print_events) {
        print_event(e, ms);
    }
    if (watch.watch_voices) {
        if (e.type == EVENT_NOTE_ON && e.data2 > 0) {
            watch_note_on(e, ms);
        }
        remember_voices();
    }
}

static bool write_out(const std::string &path, const Bytes &bytes)
{
    if (path.empty()) {
        return true;
    }
    if (!write_file(path, bytes)) {
        std::fprintf(stderr, "render_audio: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

static int render_sound(const Options &o)
{
    const uint16_t id = (uint16_t)o.sound;
    build_sound_table(&id, 1);
    const SoundSample *sample = sound_table_find(id);
    if (!sample) {
        std::fprintf(stderr, "render_audio: no sound %d\n", o.sound);
        return 1;
    }
    if (o.info) {
        std::printf("rate %u base %u loop %u %u count %u\n", sample->sample_rate, sample->base_note, sample->loop_start,
                    sample->loop_end, sample->sample_count);
    }
    return write_out(o.out, wav_encode_u8(sample->samples, sample->sample_count, sample->sample_rate)) ? 0 : 1;
}

static Song *read_midi_file(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::fclose(f);
    MidiReader reader = {bytes.data(), bytes.size(), 0};
    return midi_parse(&reader);
}

static int render_song(const Options &o)
{
    if (!synth.loaded) {
        std::fprintf(stderr, "render_audio: %s has no instruments\n", o.rsrc.c_str());
        return 1;
    }
    if (o.midi.empty()) {
        song_start((uint16_t)o.song);
    } else {
        song_play(read_midi_file(o.midi));
    }
    if (!music.song) {
        std::fprintf(stderr, "render_audio: the song could not be read\n");
        return 1;
    }
    watch.print_events = o.events;
    watch.watch_voices = o.voices;
    if (o.events || o.voices) {
        music.event_observer = observe_event;
    }
    const double seconds = o.seconds >= 0 ? o.seconds : music.song->events[music.song->last].time / 1000.0;
    const size_t frames = (size_t)(seconds * MUSIC_RATE + 0.5);
    std::vector<float> samples(frames * 2 + CHUNK_FRAMES * 2);
    /* Watching the voices renders block by block, which sounds the same. */
    const int chunk = o.voices ? SYNTH_BLOCK : CHUNK_FRAMES;
    for (size_t done = 0; done < frames; done += (size_t)chunk) {
        music_render(samples.data() + done * 2, chunk);
        if (o.voices) {
            int busy = 0;
            for (const SynthVoice &v : synth.voices) {
                busy += voice_active(v);
            }
            watch.blocks++;
            watch.blocks_all_busy += busy == MAX_VOICES;
            remember_voices();
        }
    }
    if (o.voices) {
        std::printf("busy %.5f\n", (double)watch.blocks_all_busy / (double)std::max<uint64_t>(1, watch.blocks));
    }
    samples.resize(frames * 2);
    for (float &s : samples) {
        s *= MUSIC_GAIN;
    }
    const bool ok = write_out(o.out, wav_encode_float(samples.data(), frames, 2, MUSIC_RATE));
    music_stop();
    close_synth();
    return ok ? 0 : 1;
}

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    resources.main_file = resource_file_open(o.rsrc.c_str(), nullptr);
    if (!resources.main_file) {
        std::fprintf(stderr, "render_audio: cannot open %s\n", o.rsrc.c_str());
        return 1;
    }
    /* As at start-up: the instruments come before any scenario is open. */
    if (o.sound < 0) {
        load_instruments();
    }
    if (!o.scenario.empty()) {
        resources.scenario_file = resource_file_open(o.scenario.c_str(), nullptr);
        if (!resources.scenario_file) {
            std::fprintf(stderr, "render_audio: cannot open %s\n", o.scenario.c_str());
            return 1;
        }
    }
    const int status = o.sound >= 0 ? render_sound(o) : render_song(o);
    sound_table_free();
    resources_close_all();
    return status;
}
