/* Files dropped onto the window at the title or the scenario picker: they
 * are imported into the preferences folder as --import does, and the table
 * is shown in a box. */
#pragma once

/* Imports the waiting drop and forgets it; true when a scenario or the
 * application was copied, so that a list of scenarios is read again. */
bool import_dropped_files();
