/* The game's side of importing the player's own files: the paths named
 * after --import, imported before the main resource file is looked for,
 * with the report's table printed. */
#pragma once

void import_from_command_line();
