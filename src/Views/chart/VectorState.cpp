/*
 * Runs vzeroupper in a function that alone is compiled for AVX, behind a processor check made once
 * and cached.
 */
#include "Views/chart/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}
} // namespace

void clearVectorUpperHalves()
{
    static const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (hasAvx)
        zeroUpper();
}
#else
void clearVectorUpperHalves() {}
#endif
