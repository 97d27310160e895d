/* The process the memory profiler measures in the tests. Each argument is
   either a size, allocated with malloc and written over, "free", which
   frees the latest block still held, "churn", which allocates and frees a
   small block many times, or "measured<=N", which exits with status 4 when
   the profiler has read the allocator's statistics more than N times. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MAX_BLOCKS = 64, CHURN = 10000 };

static unsigned long measurements = 0;

/* The profiler's measurement, counted on its way to the C library's; the
   program exports it so that the preloaded profiler binds to it. */
struct mallinfo2 mallinfo2(void) {
    static struct mallinfo2 (*measure)(void) = NULL;
    if (measure == NULL) {
        measure = (struct mallinfo2(*)(void))dlsym(RTLD_NEXT, "mallinfo2");
    }
    ++measurements;
    return measure();
}

static int churn(void) {
    for (int i = 0; i < CHURN; ++i) {
        char* block = malloc(64);
        if (block == NULL) {
            return 3;
        }
        memset(block, 1, 64);
        free(block);
    }
    return 0;
}

int main(int argc, char** argv) {
    char* blocks[MAX_BLOCKS];
    int held = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "free") == 0) {
            if (held == 0) {
                return 2;
            }
            free(blocks[--held]);
            continue;
        }
        unsigned long most = 0;
        if (strcmp(argv[i], "churn") == 0) {
            if (churn() != 0) {
                return 3;
            }
            continue;
        }
        if (sscanf(argv[i], "measured<=%lu", &most) == 1) {
            if (measurements > most) {
                return 4;
            }
            continue;
        }
        char* end = NULL;
        const size_t size = strtoul(argv[i], &end, 10);
        if (*end != '\0' || held == MAX_BLOCKS) {
            return 2;
        }
        blocks[held] = malloc(size);
        if (blocks[held] == NULL) {
            return 3;
        }
        memset(blocks[held++], 1, size);
    }
    while (held > 0) {
        free(blocks[--held]);
    }
    return 0;
}
