/* Linked into every fuzz target. AddressSanitizer keeps 256 MiB of freed
 * memory out of use by default; a level target frees a few MiB of textures
 * and shapes per input, so almost every allocation then came from fresh
 * pages, and page faults and zeroing took half the time. 16 MiB still holds
 * everything one input frees, so a use after free within an input is found
 * as before. ASAN_OPTIONS given on the command line still win. */
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}
