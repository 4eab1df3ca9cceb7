#pragma once
// The wave codes of the chart toolkit as the benchmarks' plain loops compute
// them: the direction between two values, the code of an earlier and a later
// direction, and the turn code of an average rolled back one bar at a time.
// Benchmark peers only; the product's own routines are in
// kivoct/indicators/UKivoFuncInterWave.cpp.

namespace kivo::bench {

inline int PlainDir(double Earlier, double Later)
{
    return Later > Earlier ? 1 : Later < Earlier ? -1 : 0;
}

inline int PlainWave(int Earlier, int Later)
{
    static constexpr int codes[3][3] = {{5, 7, 8}, {6, 0, 2}, {4, 3, 1}};  // [Earlier + 1][Later + 1]
    return codes[Earlier + 1][Later + 1];
}

// The turn code of an average whose value at Start is Later: Back(at, value)
// gives the average one bar before, the bar at rolled out. A change of
// direction within Front steps is a turn (4 down, 8 up); otherwise the first
// direction within BackSteps + 1 more steps is the earlier one.
template <class TBack>
int PlainEdge(double Later, int Start, int Front, int BackSteps, TBack&& Back)
{
    double later = Later;
    double earlier = Back(Start, later);
    int first = PlainDir(earlier, later);
    int k = 1;
    const auto step = [&] {
        ++k;
        later = earlier;
        earlier = Back(Start - k + 1, later);
        return PlainDir(earlier, later);
    };
    for (int f = 0; f < Front; ++f) {
        const int d = step();
        if (d == 0 || d == first)
            continue;
        if (first == 0) {
            first = d;
            continue;
        }
        return first < 0 ? 4 : 8;
    }
    int e = 0;
    for (int b = 0; b <= BackSteps; ++b)
        if (const int d = step(); d != 0) {
            e = d;
            break;
        }
    return PlainWave(e, first);
}

}  // namespace kivo::bench
