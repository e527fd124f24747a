// Preloaded into the program an end-to-end case drives (tests/e2e/harness.py): each buffer swap
// of a GLX window returns at the next refresh of a 60 Hz display, as a swap does on a desktop
// whose driver waits for the display. Xvfb has no refresh to wait for and Mesa's swap there
// returns at once, so a window animating anything (a spinner while a page loads) was drawn
// several hundred times a second, by the processor, which those frames took from the case and
// from the program's own work. The frames are drawn as before; only the swap waits.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <time.h>

typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;

#define REFRESH_NANOSECONDS 16666667LL // 60 Hz
#define NANOSECONDS_PER_SECOND 1000000000LL

void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    static void (*swap)(Display *, GLXDrawable);
    if (!swap)
        swap = (void (*)(Display *, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (swap)
        swap(display, drawable);
    // The display's refreshes fall on whole multiples of its period: a frame ready in time waits
    // for the next one, a late frame for the one after it, as on one screen for every window.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long next = ((now.tv_sec * NANOSECONDS_PER_SECOND + now.tv_nsec) / REFRESH_NANOSECONDS + 1) * REFRESH_NANOSECONDS;
    const struct timespec refresh = {(time_t)(next / NANOSECONDS_PER_SECOND), (long)(next % NANOSECONDS_PER_SECOND)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &refresh, NULL) == EINTR) {
    }
}
