/* Ending the program from any layer, before and after the application
 * installs its handlers, and the allocation helpers. */
#include "base/fatal.h"
#include "base/strings.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(FatalErrorDeathTest, WithoutHandlersTheMessageGoesToStandardErrorAndStatusIsOne)
{
    EXPECT_EXIT(fatal_error("Something broke: %d %s", 42, "badly"), ::testing::ExitedWithCode(1),
                "^Something broke: 42 badly\n$");
}

TEST(FatalErrorDeathTest, WithoutHandlersAQuitEndsWithStatusZero)
{
    EXPECT_EXIT(request_quit(), ::testing::ExitedWithCode(0), "");
}

/* The handlers stand in for the application's box and orderly shutdown:
 * they see the message after standard error did, and what they choose for
 * the exit status is what the program ends with. */
static void fatal_handler(const char *message)
{
    std::fprintf(stderr, "handler saw [%s]\n", message);
    std::exit(7);
}

static void quit_handler()
{
    std::fprintf(stderr, "quit handler\n");
    std::exit(5);
}

TEST(FatalErrorDeathTest, InstalledHandlersEndTheProgram)
{
    EXPECT_EXIT(
        {
            fatal_install_handlers({fatal_handler, quit_handler});
            fatal_error("Out of %s", "memory");
        },
        ::testing::ExitedWithCode(7), "^Out of memory\nhandler saw \\[Out of memory\\]\n$");
    EXPECT_EXIT(
        {
            fatal_install_handlers({fatal_handler, quit_handler});
            request_quit();
        },
        ::testing::ExitedWithCode(5), "^quit handler\n$");
}

TEST(FormatAlloc, FormatsIntoANewString)
{
    char *text = format_alloc("%s%s.%s", "/prefs/", "Stahlgard Keep", "bin");
    EXPECT_STREQ(text, "/prefs/Stahlgard Keep.bin");
    SDL_free(text);
}

TEST(ReplaceString, CopiesFreesTheOldAndTakesItsOwnValue)
{
    char *slot = nullptr;
    replace_string(&slot, "first");
    EXPECT_STREQ(slot, "first");
    replace_string(&slot, slot);
    EXPECT_STREQ(slot, "first") << "a held string replaced by itself survives";
    replace_string(&slot, nullptr);
    EXPECT_EQ(slot, nullptr);
}
