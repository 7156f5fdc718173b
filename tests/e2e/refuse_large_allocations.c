/* Preloaded into the program (LD_PRELOAD) to make every allocation of SELK_REFUSE_FROM bytes or
 * more fail as it does when memory runs out, so that the out-of-memory paths can be tried end to
 * end. Smaller allocations go to glibc's own allocator as usual. */
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);

static size_t refused_from(void) {
    static size_t limit = 0;
    if (limit == 0) {
        const char* text = getenv("SELK_REFUSE_FROM");
        limit = text != NULL ? (size_t)strtoull(text, NULL, 10) : SIZE_MAX;
        if (limit == 0) limit = SIZE_MAX;
    }
    return limit;
}

static void* refuse(void) {
    errno = ENOMEM;
    return NULL;
}

void* malloc(size_t size) { return size >= refused_from() ? refuse() : __libc_malloc(size); }

void* calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return refuse();
    return count * size >= refused_from() ? refuse() : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    return size >= refused_from() ? refuse() : __libc_realloc(block, size);
}
