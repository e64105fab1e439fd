/*
 * Storage for the single Settings record that the rest of the program reads.
 */
#include "state/settings.h"

Settings settings;
