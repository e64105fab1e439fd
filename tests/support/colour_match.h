/* One comparison for a palette entry's colour, so that a mismatch names all
 * three components at once instead of failing component by component. */
#pragma once

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

/* Whether `colour` is (r, g, b), its alpha aside. */
::testing::AssertionResult colour_is(const SDL_Color &colour, int r, int g, int b);
