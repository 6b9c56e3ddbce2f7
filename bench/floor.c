/* The least a full-screen saver that changes every pixel can cost: fill a
 * screen-sized image with one new colour, hand it to the X server through
 * shared memory once, and sleep to the next 40 ms tick. Runs until killed. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <wchar.h>

int main(void)
{
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy || !XShmQueryExtension(dpy)) {
        fprintf(stderr, "floor: no X display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    const unsigned w = (unsigned)DisplayWidth(dpy, screen);
    const unsigned h = (unsigned)DisplayHeight(dpy, screen);
    Visual* visual = DefaultVisual(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);

    XSetWindowAttributes attributes = {0};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    const Window window = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, depth, InputOutput, visual,
                                        CWOverrideRedirect | CWBackPixmap, &attributes);
    XMapRaised(dpy, window);
    const GC gc = XCreateGC(dpy, window, 0, NULL);

    XShmSegmentInfo shm = {0};
    XImage* image = XShmCreateImage(dpy, visual, (unsigned)depth, ZPixmap, NULL, &shm, w, h);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * h, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, NULL);

    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (uint32_t frame = 0;; ++frame) {
        uint32_t* pixels = (uint32_t*)(void*)image->data;
        const size_t count = (size_t)image->bytes_per_line / 4 * h;
        const uint32_t colour = (frame * 0x010305u) & 0xFFFFFFu;
        /* The C library's vectorised fill, as the saver's own fill uses: wchar_t is 32 bits here. */
        wmemset((wchar_t*)(void*)pixels, (wchar_t)colour, count);
        XShmPutImage(dpy, window, gc, image, 0, 0, 0, 0, w, h, False);
        /* The server has taken the picture before the next fill overwrites it. */
        XSync(dpy, False);
        next.tv_nsec += 40000000;
        if (next.tv_nsec >= 1000000000) {
            next.tv_nsec -= 1000000000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
