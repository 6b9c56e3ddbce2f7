/* The least a full-screen saver that changes every pixel can cost: fill a
 * screen-sized image with one new colour, hand it to the X server through
 * shared memory once, and sleep to the next 40 ms tick. Runs until killed. */
#include "floor-x11.h"

#include <stdint.h>
#include <wchar.h>

int main(void)
{
    struct floor_screen s;
    if (!floor_open(&s))
        return 1;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (uint32_t frame = 0;; ++frame) {
        uint32_t* pixels = (uint32_t*)(void*)s.image->data;
        const size_t count = (size_t)s.image->bytes_per_line / 4 * s.h;
        const uint32_t colour = (frame * 0x010305u) & 0xFFFFFFu;
        /* The C library's vectorised fill, as the saver's own fill uses: wchar_t is 32 bits here. */
        wmemset((wchar_t*)(void*)pixels, (wchar_t)colour, count);
        XShmPutImage(s.dpy, s.window, s.gc, s.image, 0, 0, 0, 0, s.w, s.h, False);
        floor_wait(&s, &next);
    }
}
