#pragma once
// Included by exactly one source file of a benchmark program: replaces operator new so a
// run can show how many heap allocations its path makes (Qt's malloc'd string buffers
// are not counted).

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> Allocations{0};

void *operator new(std::size_t size)
{
    ++Allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
