/* How long a program takes from exec to its first picture: starts it and
 * watches the middle pixel of the screen until it turns the given colour
 * (the root window is painted another colour first). Prints milliseconds.
 *
 *   kestrune_first_frame RRGGBB PROGRAM [ARGS...]
 *
 * The program is ended with SIGTERM once the pixel shows. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s RRGGBB PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const unsigned long wanted = strtoul(argv[1], NULL, 16) & 0xFFFFFF;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "first-frame: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const int cx = DisplayWidth(dpy, screen) / 2, cy = DisplayHeight(dpy, screen) / 2;
    /* A colour no program here paints first. */
    XSetWindowBackground(dpy, root, wanted == 0xFF00FF ? 0x00FF00 : 0xFF00FF);
    XClearWindow(dpy, root);
    XSync(dpy, False);

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double shown = -1;
    while (Now() - start < 30000) {
        XImage* image = XGetImage(dpy, root, cx, cy, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0x1000000;
        if (image)
            XDestroyImage(image);
        if (pixel == wanted) {
            shown = Now() - start;
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "first-frame: %s ended first\n", argv[2]);
            return 1;
        }
        usleep(500);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    if (shown < 0) {
        fprintf(stderr, "first-frame: %s showed no %06lx in 30 s\n", argv[2], wanted);
        return 1;
    }
    printf("%.1f\n", shown);
    return 0;
}
