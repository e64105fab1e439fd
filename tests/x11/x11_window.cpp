/* x11_window shot WINDOW FILE.ppm | close WINDOW | find TITLE
 * Test helper for the real-window tests: takes a picture of a window's
 * contents, asks it to close the way a window manager's close button does
 * (WM_DELETE_WINDOW), or prints the id of a top-level window whose UTF-8
 * title (_NET_WM_NAME) is TITLE; SDL's message boxes name themselves only
 * that way, which xdotool's search does not read. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Writes the window's current contents as a binary PPM; returns 1 when the window, its image or
// the file cannot be had.
static int shot(Display *display, Window window, const char *path)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return 1;
    }
    // Reads the whole window as one image, all planes, in ZPixmap layout.
    XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        return 1;
    }
    FILE *out = std::fopen(path, "wb");
    if (!out) {
        XDestroyImage(image);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; y++) {
        for (int x = 0; x < attributes.width; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Fixed shifts take red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 of
            // each pixel after masking.
            const unsigned char rgb[3] = {(unsigned char)((pixel & image->red_mask) >> 16),
                                          (unsigned char)((pixel & image->green_mask) >> 8),
                                          (unsigned char)(pixel & image->blue_mask)};
            std::fwrite(rgb, 1, 3, out);
        }
    }
    std::fclose(out);
    XDestroyImage(image);
    return 0;
}

// Sends the same WM_PROTOCOLS client message a window manager sends for its close button,
// addressed straight to the window; always returns 0.
static int close_window(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Flushes so the message leaves before the display is closed.
    XFlush(display);
    return 0;
}

static int find_window(Display *display, const char *title)
{
    const Atom name_atom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Only the root's direct children are searched, so only top-level windows can match.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return 1;
    }
    int status = 1;
    // The loop stops at the first window whose title matches and prints its id in decimal; status
    // stays 1 when none does.
    for (unsigned i = 0; i < count && status != 0; i++) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *value = nullptr;
        // Reads up to 1024 32-bit units of the title, asking for UTF8_STRING; a title of another
        // type is skipped.
        if (XGetWindowProperty(display, children[i], name_atom, 0, 1024, False, utf8, &type, &format, &items, &after,
                               &value) == Success &&
            value) {
            if (type == utf8 && std::strcmp((const char *)value, title) == 0) {
                std::printf("%lu\n", (unsigned long)children[i]);
                status = 0;
            }
            XFree(value);
        }
    }
    if (children) {
        XFree(children);
    }
    return status;
}

int main(int argc, char **argv)
{
    // Exits 2 on a usage error: too few arguments, an unknown command, or shot without a file.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s shot WINDOW FILE.ppm | close WINDOW | find TITLE\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_window: no display\n");
        return 1;
    }
    // Base 0 accepts both decimal and 0x-prefixed ids; for find, argv[2] is the title and this
    // value goes unused.
    const Window window = (Window)std::strtoul(argv[2], nullptr, 0);
    int status = 2;
    if (std::strcmp(argv[1], "find") == 0) {
        status = find_window(display, argv[2]);
    } else if (std::strcmp(argv[1], "shot") == 0 && argc == 4) {
        status = shot(display, window, argv[3]);
    } else if (std::strcmp(argv[1], "close") == 0) {
        status = close_window(display, window);
    }
    XCloseDisplay(display);
    return status;
}
