/* The demo reader over arbitrary file bytes; what it accepts is written
 * again and must read back the same. */
#include "persist/demo_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DemoFile demo;
    std::string error;
    if (!demo_parse((const char *)data, size, demo, error)) {
        return 0;
    }
    const std::string text = demo_text(demo);
    DemoFile again;
    if (!demo_parse(text.data(), text.size(), again, error) || demo_text(again) != text) {
        std::abort();
    }
    return 0;
}
