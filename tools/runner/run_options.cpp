/*
 * Reads the playthrough runner's command line into a `RunOptions`. Any bad or incomplete input
 * ends the program through `run_usage` with status 2, so a returned value always has `--rsrc` set
 * and passed the pairing checks at the end.
 */
#include "runner/run_options.h"

#include "base/catalogue.h"
#include "world/play.h"

#include <cstdio>
#include <cstdlib>

void run_usage()
{
    std::fprintf(stderr,
                 "usage: playthrough --rsrc MAIN [SCENARIO] [--difficulty 1..4] [--god] [--level N] [--levels N]\n"
                 "                   [--mode 0..3] [--tics 1..4] [--max-passes N]\n"
                 "                   [--frames DIR --every N] [--retry] [--record FILE | --replay FILE]\n"
                 "                   [--save-at N FILE]\n"
                 "--retry is not taken with --replay.\n");
    std::exit(2);
}

// `strtol` must use the whole text, and the value must lie in low..high: "" and "12x" are refused,
// and "5" with 1..4 is refused.
static int number(const char *text, int low, int high)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) {
        run_usage();
    }
    return (int)v;
}

RunOptions parse_run_options(int argc, char **argv)
{
    RunOptions o;
    // Flags without a value come first. After them, any word shorter than two characters or not
    // starting with '-' is the scenario, and a second one is refused.
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--god") {
            o.god = true;
            continue;
        }
        if (a == "--retry") {
            o.retry = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            if (!o.scenario.empty()) {
                run_usage();
            }
            o.scenario = a;
            continue;
        }
        // Every remaining flag needs a following word, which `++i` uses up.
        if (i + 1 >= argc) {
            run_usage();
        }
        const char *v = argv[++i];
        // `--save-at` takes two words, a pass number and a file. The runner writes the game just
        // before that pass is played, so 1 saves before the first pass.
        if (a == "--save-at") {
            if (i + 1 >= argc) {
                run_usage();
            }
            o.save_at = number(v, 1, 1 << 30);
            o.save_file = argv[++i];
            continue;
        }
        // A flag given twice keeps its last value.
        if (a == "--rsrc") o.rsrc = v;
        else if (a == "--frames") o.frames = v;
        else if (a == "--record") o.record = v;
        else if (a == "--replay") o.replay = v;
        else if (a == "--difficulty") o.difficulty = number(v, 1, 4);
        else if (a == "--level") o.level = number(v, 0, 0xFFFE);
        else if (a == "--mode") o.mode = number(v, 0, SCREEN_MODE_COUNT - 1);
        else if (a == "--tics") o.tics = number(v, 1, MAX_TICS);
        else if (a == "--levels") o.levels = number(v, 1, 1 << 30);
        else if (a == "--every") o.every = number(v, 1, 1 << 30);
        else if (a == "--max-passes") o.max_passes = number(v, 1, 1 << 30);
        else run_usage();
    }
    /* A replay plays the demo's passes, never the bot's retries: going
     * back would play the rest of the demo onto another world. */
    if (o.rsrc.empty() || (!o.record.empty() && !o.replay.empty()) || (o.retry && !o.replay.empty())) {
        // `--record` and `--replay` together are refused as well.
        run_usage();
    }
    return o;
}
