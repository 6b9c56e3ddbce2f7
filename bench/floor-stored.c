/* The least a saver can cost that writes only the pixels that change and
 * sends only the 32x32 tiles holding them: it replays a turn's changes, as
 * kestrune_stored_spans wrote them, 25 times a second, and does nothing else.
 * Runs until killed. --no-write leaves the pixels as they are, --no-send sends
 * nothing, to tell what each part costs. --copy sends the tiles by copying them
 * from a pixmap the server made on the shared picture instead of putting them.
 * --frames N replays N frames as fast as the server takes them, then ends.
 *   kestrune_floor_stored SPANS [--no-write] [--no-send] [--copy] [--frames N] */
#include "floor-x11.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

struct span {
    uint16_t y, x0, x1, pad;
    uint32_t colour;
};

struct frame {
    uint32_t count;
    struct span* spans;
};

/* A rectangle of tiles, in tiles. */
struct part {
    unsigned x, y, w, h;
};

enum { TILE = 32 };

int main(int argc, char** argv)
{
    int write = 1, send = 1, copy = 0;
    long limit = -1;
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--no-write") == 0)
            write = 0;
        else if (strcmp(argv[i], "--no-send") == 0)
            send = 0;
        else if (strcmp(argv[i], "--copy") == 0)
            copy = 1;
        else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            limit = strtol(argv[++i], NULL, 10);
        else
            argc = 0;
    }
    FILE* in = argc >= 2 ? fopen(argv[1], "rb") : NULL;
    int32_t header[3];
    if (!in || fread(header, sizeof header, 1, in) != 1 || header[0] <= 0 || header[1] <= 0 || header[2] <= 0) {
        fprintf(stderr,
                "usage: kestrune_floor_stored SPANS [--no-write] [--no-send] [--copy] [--frames N]\n"
                "  SPANS as kestrune_stored_spans writes them\n");
        return 2;
    }
    /* The first frame whole, then the changes of a turn, over and over. */
    const int frames = header[2] + 1;
    struct frame* turn = calloc((size_t)frames, sizeof *turn);
    for (int i = 0; i < frames; ++i) {
        if (fread(&turn[i].count, sizeof turn[i].count, 1, in) != 1)
            return 1;
        turn[i].spans = malloc(turn[i].count * sizeof(struct span) + 1);
        if (fread(turn[i].spans, sizeof(struct span), turn[i].count, in) != turn[i].count)
            return 1;
    }
    fclose(in);

    struct floor_screen screen;
    if (!floor_open(&screen))
        return 1;
    const unsigned w = screen.w, h = screen.h;
    if ((unsigned)header[0] != w || (unsigned)header[1] != h) {
        fprintf(stderr, "floor: the changes are for %dx%d, the screen is %ux%u\n", header[0], header[1], w, h);
        return 1;
    }

    Pixmap pixmap = None;
    GC copier = NULL;
    if (copy) {
        if (XShmPixmapFormat(screen.dpy) != ZPixmap) {
            fprintf(stderr, "floor: the server makes no pixmaps on shared memory\n");
            return 1;
        }
        pixmap = XShmCreatePixmap(screen.dpy, screen.window, screen.image->data, &screen.shm, w, h,
                                  (unsigned)screen.image->depth);
        XGCValues values = {.graphics_exposures = False};
        copier = XCreateGC(screen.dpy, screen.window, GCGraphicsExposures, &values);
    }

    const unsigned cols = (w + TILE - 1) / TILE, rows = (h + TILE - 1) / TILE;
    unsigned char* changed = malloc((size_t)cols * rows);
    /* The runs of changed tiles along the row of tiles above, still growing
     * downwards, and along this one. */
    struct part* open = calloc(cols, sizeof *open);
    struct part* runs = calloc(cols, sizeof *runs);
    uint32_t* pixels = (uint32_t*)(void*)screen.image->data;
    const size_t stride = (size_t)screen.image->bytes_per_line / 4;

    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int f = 0; limit < 0 || limit-- > 0; f = f == frames - 1 ? 1 : f + 1) {
        memset(changed, 0, (size_t)cols * rows);
        for (uint32_t i = 0; i < turn[f].count; ++i) {
            const struct span* s = &turn[f].spans[i];
            if (write)
                wmemset((wchar_t*)(void*)(pixels + s->y * stride + s->x0), (wchar_t)s->colour, (size_t)(s->x1 - s->x0));
            memset(changed + (size_t)(s->y / TILE) * cols + s->x0 / TILE, 1, (s->x1 - 1u) / TILE - s->x0 / TILE + 1);
        }
        unsigned nopen = 0;
        for (unsigned r = 0; r <= rows; ++r) {
            unsigned n = 0;
            for (unsigned c = 0; r < rows && c < cols;) {
                if (!changed[r * cols + c]) {
                    ++c;
                    continue;
                }
                unsigned e = c;
                while (e < cols && changed[r * cols + e])
                    ++e;
                runs[n++] = (struct part){c, r, e - c, 1};
                c = e;
            }
            /* A run under one of the same columns continues it. */
            for (unsigned k = 0; k < n; ++k)
                for (unsigned o = 0; o < nopen; ++o)
                    if (open[o].w && open[o].x == runs[k].x && open[o].w == runs[k].w) {
                        runs[k].y = open[o].y;
                        runs[k].h = open[o].h + 1;
                        open[o].w = 0;
                        break;
                    }
            for (unsigned o = 0; o < nopen && send; ++o)
                if (open[o].w) {
                    const unsigned x = open[o].x * TILE, y = open[o].y * TILE;
                    const unsigned pw = open[o].w * TILE < w - x ? open[o].w * TILE : w - x;
                    const unsigned ph = open[o].h * TILE < h - y ? open[o].h * TILE : h - y;
                    if (copy)
                        XCopyArea(screen.dpy, pixmap, screen.window, copier, (int)x, (int)y, pw, ph, (int)x, (int)y);
                    else
                        XShmPutImage(screen.dpy, screen.window, screen.gc, screen.image, (int)x, (int)y, (int)x,
                                     (int)y, pw, ph, False);
                }
            memcpy(open, runs, n * sizeof *runs);
            nopen = n;
        }
        if (limit < 0)
            floor_wait(&screen, &next);
        else
            XSync(screen.dpy, False);
    }
    return 0;
}
