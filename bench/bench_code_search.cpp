// One keystroke's search over the 2,502 names of both stock markets (name
// popup of the code combo box, scan list of the code edit box, an
// initial-consonant text), beside its floor: one plain pass of the same
// collator comparison over the same names in the same run. Each search should
// stay within 1.5 times the floor. The texts are the worst cases: nothing
// matches, so every name is looked at.

#include "bench/RunBenchmarks.h"
#include "controls/code/CodeSearch.h"

#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace kivo;

namespace {

const QStringList& Names()
{
    static const QStringList names = [] {
        // Names as the markets have them: Hangul words, Latin brands, digits, marks.
        const char16_t* heads[] = {u"삼성", u"현대", u"LG", u"SK", u"한국", u"대한", u"KB", u"신한", u"동양", u"미래",
                                   u"NAVER", u"카카오", u"포스코", u"GS", u"CJ", u"롯데", u"한화", u"두산", u"셀트리온", u"에코"};
        const char16_t* tails[] = {u"전자", u"화학", u"증권", u"건설", u"바이오", u"(우)", u"홀딩스", u"제약", u"2우B", u"에너지",
                                   u"금융", u"중공업", u"생명", u"엔터", u"솔루션", u"Tech", u"반도체", u"&C", u"물산", u"정밀"};
        QStringList out;
        for (int i = 0; out.size() < 2502; ++i) {
            QString n = QString::fromUtf16(heads[i % 20]) + QString::fromUtf16(tails[(i / 20) % 20]);
            if (i >= 400)
                n += QString::number(i / 400);
            out << n;
        }
        const QCollator& c = UserCollator();
        std::sort(out.begin(), out.end(), [&](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
        return out;
    }();
    return names;
}

// Sorts after every name in the Korean locale (Latin after Hangul).
const QString kPastAll = QStringLiteral("zzz");

void BM_CollatorPassFloor(benchmark::State& state)
{
    const QStringList& names = Names();
    const QCollator& c = UserCollator();
    for (auto _ : state) {
        int n = 0;
        for (const QString& name : names)
            n += c.compare(name, kPastAll) >= 0;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_CollatorPassFloor);

void BM_NamePopupSearch(benchmark::State& state)
{
    const QStringList& names = Names();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFirstNotLess(names, kPastAll));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_NamePopupSearch);

void BM_ScanListSearch(benchmark::State& state)
{
    const QStringList& names = Names();
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchNarrowing(names, kPastAll));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_ScanListSearch);

void BM_InitialsSearch(benchmark::State& state)
{
    const QStringList& names = Names();
    const QString text = QStringLiteral("ㅎㅎㅎ");  // no name matches
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFirstNotLess(names, text));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_InitialsSearch);

}  // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    return kivo::bench::RunBenchmarks(argc, argv);
}
