/* What the floor programs share: a window over the whole screen with a picture
 * of its size in memory shared with the X server, and the 40 ms tick. */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <stdio.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

struct floor_screen {
    Display* dpy;
    Window window;
    GC gc;
    XImage* image;
    XShmSegmentInfo shm;
    unsigned w, h;
};

/* Maps the window and attaches the picture; 0 without a display with MIT-SHM. */
static inline int floor_open(struct floor_screen* s)
{
    s->dpy = XOpenDisplay(NULL);
    if (!s->dpy || !XShmQueryExtension(s->dpy)) {
        fprintf(stderr, "floor: no X display with MIT-SHM\n");
        return 0;
    }
    const int screen = DefaultScreen(s->dpy);
    s->w = (unsigned)DisplayWidth(s->dpy, screen);
    s->h = (unsigned)DisplayHeight(s->dpy, screen);
    Visual* visual = DefaultVisual(s->dpy, screen);
    const int depth = DefaultDepth(s->dpy, screen);

    XSetWindowAttributes attributes = {0};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    s->window = XCreateWindow(s->dpy, RootWindow(s->dpy, screen), 0, 0, s->w, s->h, 0, depth, InputOutput, visual,
                              CWOverrideRedirect | CWBackPixmap, &attributes);
    XMapRaised(s->dpy, s->window);
    s->gc = XCreateGC(s->dpy, s->window, 0, NULL);

    s->shm = (XShmSegmentInfo){0};
    s->image = XShmCreateImage(s->dpy, visual, (unsigned)depth, ZPixmap, NULL, &s->shm, s->w, s->h);
    s->shm.shmid = shmget(IPC_PRIVATE, (size_t)s->image->bytes_per_line * s->h, IPC_CREAT | 0600);
    s->shm.shmaddr = s->image->data = shmat(s->shm.shmid, NULL, 0);
    s->shm.readOnly = False;
    XShmAttach(s->dpy, &s->shm);
    XSync(s->dpy, False);
    shmctl(s->shm.shmid, IPC_RMID, NULL);
    return 1;
}

/* Waits until the server has taken the picture, before the next frame
 * overwrites it, then sleeps to the next tick after Next. */
static inline void floor_wait(struct floor_screen* s, struct timespec* next)
{
    XSync(s->dpy, False);
    next->tv_nsec += 40000000;
    if (next->tv_nsec >= 1000000000) {
        next->tv_nsec -= 1000000000;
        ++next->tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, next, NULL);
}
