// A real-time order notice on the raw-record ladder with a full 1,000-entry
// order table, at 20 and 100 price rows: the notice, the recount of the own
// orders from the table and the repaint it causes. Beside it the floor: reading
// every entry's code, side, price and quantity once, in the same run. Each entry
// is parsed once per recount (not once per row), so the notice stays within
// twice the floor.

#include "bench/RunBenchmarks.h"
#include "controls/ladder/UKivoSpeedGrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace kivo;
using namespace kivo::UKivoSpeedGrid;

namespace {

const QString kCode = "101S3000";

void Put(QByteArray& rec, Field f, const QString& text)
{
    for (int i = 0; i < f.chars; ++i) {
        const char16_t c = i < text.size() ? text[i].unicode() : u' ';
        rec[f.offset + 2 * i] = char(c & 0xFF);
        rec[f.offset + 2 * i + 1] = char(c >> 8);
    }
}

void Num(QByteArray& rec, Field f, qint64 v)
{
    Put(rec, f, QString::number(v).rightJustified(f.chars, u'0'));
}

QByteArray Blank(int size)
{
    QByteArray a(size, '\0');
    for (int i = 0; i < size; i += 2)
        a[i] = ' ';
    return a;
}

QByteArray FullTable()
{
    QByteArray t = Blank(TOrderMatch::Size);
    Num(t, TOrderMatch::data_cnt, 1000);
    for (int j = 0; j < 1000; ++j) {
        const int b = TOrderMatch::out_data + j * TMatchData::Size;
        Num(t, TMatchData::order_no.at(b), 10000 + j);
        Put(t, TMatchData::issue_code.at(b), j % 10 == 9 ? QStringLiteral("OTHER") : kCode);
        Put(t, TMatchData::sellbuy_type.at(b), j % 2 ? "2" : "1");
        Num(t, TMatchData::order_price.at(b), j % 2 ? 249 - j % 15 : 250 + j % 15);
        Num(t, TMatchData::order_qty.at(b), 900000);
        Num(t, TMatchData::no_match_qty.at(b), 900000);
    }
    return t;
}

struct Setup {
    explicit Setup(int rows) : img(560, 40 + rows * 22, QImage::Format_RGB32)
    {
        grid.SetHogaCount(rows);
        grid.resize(img.size());
        grid.setAttribute(Qt::WA_DontShowOnScreen);
        grid.show();
        QApplication::processEvents();
        QByteArray m = Blank(TPriceMast::Size);
        Put(m, TPriceMast::issue_code, kCode);
        Num(m, TPriceMast::pred_price, 250);
        grid.SetPriceMastInfo(AsBytes(m));
        QByteArray h = Blank(TPriceHoga::Size);
        for (int k = 0; k < 5; ++k) {
            Num(h, TPriceHoga::Level(k, TDataHoga::sell_price), 250 + k);
            Num(h, TPriceHoga::Level(k, TDataHoga::buy_price), 249 - k);
            Num(h, TPriceHoga::Level(k, TDataHoga::sell_qty), 10 + k);
            Num(h, TPriceHoga::Level(k, TDataHoga::buy_qty), 20 + k);
        }
        grid.SetPriceHogaInfo(AsBytes(h));
        table = FullTable();
        grid.SetOrderMatchInfo(AsBytes(table));
        Paint();
        // Fills of one unit, each on another order, spread over the table.
        for (int k = 0; k < 64; ++k) {
            QByteArray n = Blank(TRTimeMatch::Size);
            Num(n, TRTimeMatch::order_no, 10000 + (k * 157) % 1000);
            Put(n, TRTimeMatch::issue_code, kCode);
            Put(n, TRTimeMatch::order_kind, "2");
            Num(n, TRTimeMatch::order_qty, 1);
            notices.push_back(n);
        }
    }
    long long Paint()
    {
        const long long before = grid.PaintedCells();
        QPainter p(&img);
        grid.PaintCells(p, grid.TakePending());
        return grid.PaintedCells() - before;
    }
    TKivoSpeedGrid grid;
    QImage img;
    QByteArray table;
    std::vector<QByteArray> notices;
};

void BM_NoticeFullTable(benchmark::State& state)
{
    Setup s(int(state.range(0)));
    size_t k = 0;
    long long cells = 0, n = 0;
    for (auto _ : state) {
        s.grid.UpdateRealMatchInfo(AsBytes(s.notices[k]));
        cells += s.Paint();
        k = (k + 1) % s.notices.size();
        ++n;
    }
    state.counters["cells/notice"] = benchmark::Counter(double(cells) / double(std::max(1LL, n)));
}

// The floor: every entry's code, side, price and open quantity read once.
void BM_ReadEveryEntryFloor(benchmark::State& state)
{
    Setup s(int(state.range(0)));
    const ConstBytes table = s.grid.Match();
    for (auto _ : state) {
        qint64 sum = 0;
        const int n = TOrderMatch::Count(table);
        for (int j = 0; j < n; ++j) {
            const ConstBytes e = TOrderMatch::Entry(table, j);
            sum += ReadText(e, TMatchData::issue_code).size();
            sum += ReadRaw(e, TMatchData::sellbuy_type).size();
            sum += ReadNumber(e, TMatchData::order_price);
            sum += ReadNumber(e, TMatchData::no_match_qty);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void Args(benchmark::internal::Benchmark* b)
{
    b->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);
    if (qEnvironmentVariableIsSet("KIVO_BENCH_SHORT"))
        b->Iterations(20);
}

BENCHMARK(BM_NoticeFullTable)->Apply(Args);
BENCHMARK(BM_ReadEveryEntryFloor)->Apply(Args);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    return kivo::bench::RunBenchmarks(argc, argv);
}
