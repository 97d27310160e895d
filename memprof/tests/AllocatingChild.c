/* The process the memory profiler measures in the tests. Each argument is
   either a size, allocated with malloc and written over, or "free", which
   frees the latest block still held. */
#include <stdlib.h>
#include <string.h>

enum { MAX_BLOCKS = 64 };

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
