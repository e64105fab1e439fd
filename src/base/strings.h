/* Owned strings: SDL heap blocks held by the variable that points at them. */
#pragma once

/* Replaces a held string with a copy of value (or none); exhaustion is
 * fatal. value may be the held string itself. */
void replace_string(char **slot, const char *value);
