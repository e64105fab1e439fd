/* Seeds for the demo reader: demos as the game and the runner write them
 * (version 2 with every kind of pass field, and the longest lines the
 * writer makes) and as the runner used to (version 1), and files that stop
 * or go wrong in the middle. */
#include "persist/demo_file.h"
#include "writer/byte_writer.h"
#include "writer/seeds.h"

#include <cstdint>
#include <string>

static void write_text_seed(const std::string &folder, const char *name, const std::string &text)
{
    Bytes bytes;
    put_text(bytes, text);
    write_file(folder + "/" + name, bytes);
}

static DemoFile recorded_game()
{
    DemoFile demo = {2, "Proving Grounds (3 Levels).bin", 0, 3, false, 1, 2, {}};
    demo.passes.push_back(demo_pass(0x0800, 0, 0, 0, 1));
    demo.passes.push_back(demo_pass(0x4900, -12, 0, 3, 2));
    DemoPass slow = demo_pass(0x8000, 0, 0, 0, 4);
    slow.elapsed = 340;
    slow.weapon = 2;
    slow.screen_mode = 3;
    slow.always_run = 1;
    demo.passes.push_back(slow);
    DemoPass cheats = demo_pass(0x0000, 0, 5, 0, 1);
    cheats.cheats[cheats.cheat_count++] = 1;
    cheats.cheats[cheats.cheat_count++] = 6;
    demo.passes.push_back(cheats);
    return demo;
}

DemoFile widest_demo(size_t passes)
{
    DemoFile demo = {2, "", 0xFFFE, 4, true, 1, 3, {}};
    while (demo.scenario_name.size() + 3 <= DEMO_MAX_SCENARIO_NAME) {
        demo.scenario_name += "\xe5\x9f\x8e";
    }
    DemoPass pass = demo_pass(0xFFFF, INT32_MIN, INT32_MIN, INT32_MIN, DEMO_MAX_TICS);
    pass.elapsed = UINT16_MAX;
    pass.weapon = DEMO_WEAPONS - 1;
    pass.screen_mode = DEMO_SCREEN_MODES - 1;
    pass.always_run = 1;
    while (pass.cheat_count < DEMO_MAX_CHEATS_PER_PASS) {
        pass.cheats[pass.cheat_count++] = DEMO_CHEAT_WORDS - 1;
    }
    demo.passes.assign(passes, pass);
    return demo;
}

void write_demo_seeds(const std::string &folder)
{
    const std::string v2 = demo_text(recorded_game());
    write_text_seed(folder, "recorded.demo", v2);
    write_text_seed(folder, "widest.demo", demo_text(widest_demo(2)));
    write_text_seed(folder, "cut_short.demo", v2.substr(0, v2.size() / 2));
    write_text_seed(folder, "runner_v1.demo",
                    "stahlport demo 1\nscenario Stahlgard Keep (7 Levels).bin\nlevel 6\ndifficulty 1\ngod 1\ntics 1\n"
                    "mode 0\n0800 -24 0 0\n8000 0 0 0\r\n0040 0 -8 2\n");
    write_text_seed(folder, "bad_suffix.demo", v2 + "0800 0 0 0 t1 q7\n");
    write_text_seed(folder, "huge_numbers.demo", v2 + "ffff 99999999999 -2147483648 2147483647 t4 e65535\n");
}
