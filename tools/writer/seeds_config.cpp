/* Seeds for the configuration reader: the file as the game writes it with
 * its defaults, and hand-edited files that lean on the reader's corners. */
#include "writer/byte_writer.h"
#include "writer/seeds.h"

#include <string>

// Six sections, each followed by a blank line, with the [Folders] section left empty.
static const char DEFAULT_CONFIG[] =
    "[Main]\nMouse = 0\nAlwaysRun = 0\nAlwaysStrafe = 0\nGovernor = 1\nDifficulty = 2\n\n"
    "[Audio]\nSfx = 1\nMusic = 1\n\n"
    "[Video]\nViewSize = 3\nFullScreen = 0\nScaleMode = 0\nFilter = 0\n\n"
    "[Keys]\nAttack = Left Ctrl\nRun = Left Shift\nNextWeapon = Tab\nAutoMap = /\nForward = Up\n"
    "Backward = Down\nTurnLeft = Left\nTurnRight = Right\nAction = Space\nStrafe = Left Alt\n"
    "StrafeLeft = Z\nStrafeRight = X\n\n"
    "[Gamepad]\nAttack = a\nRun = x\nNextWeapon = back\nAutoMap = start\nForward = dpup\n"
    "Backward = dpdown\nTurnLeft = dpleft\nTurnRight = dpright\nAction = b\nStrafe = y\n"
    "StrafeLeft = leftshoulder\nStrafeRight = rightshoulder\n\n"
    "[Folders]\n";

static void write_text_seed(const std::string &folder, const char *name, const std::string &text)
{
    Bytes bytes;
    put_text(bytes, text);
    write_file(folder + "/" + name, bytes);
}

void write_config_seeds(const std::string &folder)
{
    write_text_seed(folder, "default.ini", DEFAULT_CONFIG);
    // Mixed-case sections and keys, word values, out-of-range numbers, ':' in place of '=', values
    // that are '=' or ';', unrecognised gamepad names, and folder values holding '; ' and
    // backslashes.
    write_text_seed(folder, "odd_cases.ini",
                    "[MAIN]\nMOUSE = TRUE\nalwaysrun=yes\nDifficulty = -1\n"
                    "[video]\nViewSize = 7\nScaleMode = 258\nfilter:1\n"
                    "[Keys]\nAttack = 1\nRun = Escape\nForward = =\nAction = ;\n"
                    "[Gamepad]\nAction = guide\nAttack = joy3\nRun = JOY\nStrafe = misc6\n"
                    "[Folders]\nSaveDir = /home/player/saves; old\nLoadScenarioDir = C:\\Levels\n");
    // A UTF-8 byte-order mark, '#' and ';' comment lines, CRLF line ends, a section header missing
    // its ']', and a line with no '='.
    write_text_seed(folder, "bom_comments.ini",
                    "\xEF\xBB\xBF# hand-edited\n; another comment\n[Audio]\r\nSfx = 0\r\nMusic = TRUE\r\n"
                    "[broken\nnot a pair\n");
    // Lines starting with spaces or a tab follow a value, under both [Folders] and [Keys].
    write_text_seed(folder, "multi_line.ini",
                    "[Folders]\nSaveDir = /first\n  /second\n\t/third\n[Keys]\nAttack = Q\n  1\n  W\n");
    // An 80-character section name and key, a 400-character SaveDir value, and a [Main] section
    // placed after [Folders].
    write_text_seed(folder, "long_lines.ini",
                    "[" + std::string(80, 'S') + "]\n" + std::string(80, 'K') + " = 1\n[Folders]\nSaveDir = " +
                        std::string(400, 'f') + "\n[Main]\nMouse = 1\n");
}
