#pragma once

// The figures every benchmark's closing line is made of: the median of its samples and the
// process's peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace BenchFigures {

// The middle sample; for an even count, the mean of the two middle ones.
inline double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return (samples[samples.size() / 2] + samples[(samples.size() - 1) / 2]) / 2;
}

// The process's peak resident memory so far, in MiB.
inline double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

} // namespace BenchFigures
