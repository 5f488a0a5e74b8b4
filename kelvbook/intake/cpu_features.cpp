#include "cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

cpu_features detect()
{
    cpu_features f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return f;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    f.pclmulqdq = sse41 && (ecx & bit_PCLMUL) != 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0)
        f.sha = ssse3 && sse41 && (ebx & bit_SHA) != 0;
#endif
    return f;
}

}  // namespace

const cpu_features& this_cpu()
{
    static const cpu_features features = detect();
    return features;
}
