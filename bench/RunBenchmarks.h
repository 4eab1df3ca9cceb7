#pragma once
// How every benchmark program ends its main, once its application object and any
// benchmarks of its own making are there.

#include <benchmark/benchmark.h>

namespace kivo::bench {

inline int RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kivo::bench
