#include "AllocationCounter.h"

// Also brings in the C library's own header, which names glibc.
#include <cerrno>

// A sanitizer's runtime takes malloc over itself, before any of this code
// could run, so under one nothing is counted either.
#if defined(__SANITIZE_ADDRESS__)
#define WAVECRATE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WAVECRATE_SANITIZED 1
#endif
#endif

#if defined(__GLIBC__) && !defined(WAVECRATE_SANITIZED)

#include <algorithm>
#include <atomic>

#include <malloc.h>

// glibc's own entry points; the definitions below take the public names so
// that every library of the process allocates through them.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

// Signed: blocks made before start() may be freed while counting.
std::atomic<long long> holding{0};
std::atomic<long long> highest{0};
std::atomic<bool> counting{false};

void *counted(void *pointer)
{
    if (pointer && counting.load(std::memory_order_relaxed)) {
        const auto size = static_cast<long long>(malloc_usable_size(pointer));
        const long long now = holding.fetch_add(size, std::memory_order_relaxed) + size;
        long long seen = highest.load(std::memory_order_relaxed);
        while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {}
    }
    return pointer;
}

void released(void *pointer)
{
    if (pointer && counting.load(std::memory_order_relaxed))
        holding.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

void free(void *pointer)
{
    released(pointer);
    __libc_free(pointer);
}

void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}

void *realloc(void *pointer, size_t size)
{
    released(pointer);
    void *moved = __libc_realloc(pointer, size);
    if (!moved && size != 0 && pointer) {
        // The old block is still there and still held.
        counted(pointer);
        return nullptr;
    }
    return counted(moved);
}

void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    void *pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *result = counted(pointer);
    return 0;
}

} // extern "C"

void AllocationCounter::start()
{
    holding.store(0, std::memory_order_relaxed);
    highest.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
}

void AllocationCounter::stop()
{
    counting.store(false, std::memory_order_relaxed);
}

std::optional<std::size_t> AllocationCounter::peak()
{
    return static_cast<std::size_t>(highest.load(std::memory_order_relaxed));
}

std::optional<std::size_t> AllocationCounter::held()
{
    return static_cast<std::size_t>(std::max(0LL, holding.load(std::memory_order_relaxed)));
}

#else

// Other C libraries (Windows' runtimes, musl, macOS) offer no entry points
// like __libc_malloc for a replacement malloc to pass on to; a sanitizer's
// malloc must stay the process's own.
void AllocationCounter::start() {}

void AllocationCounter::stop() {}

std::optional<std::size_t> AllocationCounter::peak()
{
    return std::nullopt;
}

std::optional<std::size_t> AllocationCounter::held()
{
    return std::nullopt;
}

#endif
