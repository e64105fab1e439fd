/*
 * Compares a palette colour with an expected red, green and blue, ignoring alpha, and reports all
 * three actual components in one failure message.
 */
#include "support/colour_match.h"

::testing::AssertionResult colour_is(const SDL_Color &colour, int r, int g, int b)
{
    if (colour.r == r && colour.g == g && colour.b == b) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << (int)colour.r << ", " << (int)colour.g << ", "
                                         << (int)colour.b << "), not (" << r << ", " << g << ", " << b << ")";
}
