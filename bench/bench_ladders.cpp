// A quote push through a ladder's UpdateHoga and the paint it causes, as a
// live option book asks of it (1,000 pushes a second, each painted): both
// ladders, 20 and 100 price rows, 0 and 500 open orders, over ten quotes in
// turn; and (Fresh) over a thousand, whose changed sizes and totals are
// numbers the ladder has not drawn before. The third argument is the rows'
// height: 0 for the roomy rows of a 40 + 24 x rows pixel control; 16 down
// to 10 for short rows, where the numbers are drawn smaller (half the rows
// a pixel taller, as a control of any height shares its pixels out). The
// font is NanumGothic 9 (KIVO_BENCH_LADDER_FONT names another family, or
// "default" for the platform's). Beside it the floor: the same cells painted with bare QPainter fills and texts
// into the same image, in the same run. Counters: cells painted per push,
// and for the floor the same cell count.

#include "bench/RunBenchmarks.h"
#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRParser.h"
#include "platform/win32/CodePage.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

using namespace kivo;
using namespace kivo::ladder;

namespace {

const QString kCode = "201W9250";

// An item of the given Char fields, filled by receiving a record.
std::unique_ptr<TTRItem> Item(const QStringList& names, int width, bool arrays)
{
    QStringList lines{"BEGIN_MAP, T.A", "BEGIN_OUT"};
    if (arrays)
        lines << "N, Char, CNT, 4, 0, 0, , " << "END_OUT" << "BEGIN_OUT_SUB";
    for (const QString& n : names)
        lines << QStringLiteral("%1, Char, STR, %2, 0, 0, , ").arg(n).arg(width);
    lines << (arrays ? "END_OUT_SUB" : "END_OUT") << "END_MAP";
    TTRParser parser;
    parser.SetSource(lines);
    parser.Parse("T.A");
    auto item = std::make_unique<TTRItem>();
    item->Initialize(parser);
    return item;
}

void Receive(TTRItem& item, const QByteArray& rec)
{
    item.SetRecvLength(int(rec.size()));
    std::memcpy(item.RecvData.data(), rec.constData(), size_t(rec.size()));
    item.RecvState = 0;
    item.SvcType = 5;
    item.MakeRecvData();
}

QByteArray F(const QString& s, int w)
{
    QByteArray b = ToAnsi(s).left(w);
    return b + QByteArray(w - b.size(), ' ');
}

// Quotes that differ from push to push the way a busy book does: a few level
// quantities and counts change, now and then the best prices move a tick.
std::vector<std::unique_ptr<TTRItem>> Quotes(int n)
{
    QStringList names{"총매도수량", "총매수수량", "총매도건수", "총매수건수"};
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("매도호가%1").arg(i) << QStringLiteral("매수호가%1").arg(i)
              << QStringLiteral("매도수량%1").arg(i) << QStringLiteral("매수수량%1").arg(i)
              << QStringLiteral("매도건수%1").arg(i) << QStringLiteral("매수건수%1").arg(i);
    std::vector<std::unique_ptr<TTRItem>> out;
    for (int k = 0; k < n; ++k) {
        auto item = Item(names, 10, false);
        const double best = (k % 10 == 9) ? 2.51 : 2.50;
        QByteArray rec;
        rec += F(QString::number(48000 + 13 * k), 10) + F(QString::number(51000 + 7 * k), 10);
        rec += F("903", 10) + F("1011", 10);
        for (int i = 0; i < 5; ++i) {
            rec += F(QString::number(best + 0.01 * i, 'f', 2), 10);
            rec += F(QString::number(best - 0.01 * (i + 1), 'f', 2), 10);
            rec += F(QString::number(300 + 100 * i + (i == k % 5 ? 7 * k : 0)), 10);
            rec += F(QString::number(400 + 90 * i + (i == (k + 2) % 5 ? 5 * k : 0)), 10);
            rec += F(QString::number(10 + i + (i == k % 5 ? k % 3 : 0)), 10);
            rec += F(QString::number(12 + i), 10);
        }
        Receive(*item, rec);
        out.push_back(std::move(item));
    }
    return out;
}

std::unique_ptr<TTRItem> Orders(int n)
{
    auto item = Item({"종목코드", "주문번호", "매매구분", "주문가격", "미체결수량"}, 12, true);
    QByteArray rec = F(QString::number(n), 4);
    for (int i = 0; i < n; ++i) {
        rec += F(kCode, 12) + F(QString::number(1000 + i), 12) + F(i % 2 ? "매수" : "매도", 12);
        rec += F(QString::number(i % 2 ? 2.49 - 0.01 * (i % 8) : 2.50 + 0.01 * (i % 8), 'f', 2), 12);
        rec += F(QString::number(1 + i % 5), 12);
    }
    Receive(*item, rec);
    return item;
}

struct Painted {
    QRect rect;
    QColor back;
    QString text;
};

template <class Grid>
struct Setup {
    Setup(int rows, int orders, int rowHeight, int nquotes)
        : quotes(Quotes(nquotes)), img(640, 40 + rows * 24, QImage::Format_RGB32)
    {
        grid.SetHogaCount(rows);
        grid.SetCode(kCode);
        if (rowHeight > 0) {
            // Rows of rowHeight pixels and one line each, half of them a pixel taller.
            const int n = grid.RowCount();
            img = QImage(640, n * (rowHeight + 1) + n / 2 + 1, QImage::Format_RGB32);
        }
        grid.resize(img.size());
        grid.setAttribute(Qt::WA_DontShowOnScreen);
        grid.show();
        QApplication::processEvents();
        if (orders > 0)
            grid.UpdateMatch(*Orders(orders));
        for (size_t k = 0; k < std::min<size_t>(quotes.size(), 10); ++k)
            Push(quotes[k].get());
    }
    // One push and its paint; returns the cells painted.
    long long Push(TTRItem* q)
    {
        grid.UpdateHoga(*q);
        const long long before = grid.PaintedCells();
        QPainter p(&img);
        p.setFont(grid.font());
        grid.PaintCells(p, grid.TakePending());
        return grid.PaintedCells() - before;
    }
    // The cells one push paints, with their fills and texts, for the floor.
    std::vector<Painted> Cells(TTRItem* q)
    {
        grid.UpdateHoga(*q);
        const QRegion region = grid.TakePending();
        std::vector<Painted> out;
        for (int r = 0; r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c) {
                const QRect rc = grid.CellRect(c, r);
                if (region.intersects(rc)) {
                    const TCellPaint s = grid.CellSpec(c, r);
                    out.push_back({rc, ColorToQColor(s.Back == clNone ? clWhite : s.Back), s.Text});
                }
            }
        return out;
    }
    // The price rows' height (the shortest of them).
    int ShortestRow() const
    {
        int least = INT_MAX;
        for (int r = 0; r < grid.RowCount(); ++r)
            least = std::min(least, grid.RowHeights(r));
        return least;
    }
    Grid grid;
    std::vector<std::unique_ptr<TTRItem>> quotes;
    QImage img;
};

template <class Grid>
void QuotePush(benchmark::State& state, int nquotes)
{
    Setup<Grid> s(int(state.range(0)), int(state.range(1)), int(state.range(2)), nquotes);
    size_t k = 0;
    long long cells = 0, pushes = 0;
    for (auto _ : state) {
        cells += s.Push(s.quotes[k].get());
        k = (k + 1) % s.quotes.size();
        ++pushes;
    }
    state.counters["cells/push"] = benchmark::Counter(double(cells) / double(std::max(1LL, pushes)));
    state.counters["row_px"] = s.ShortestRow();
}

// The floor: the same cells of the same pushes, filled and lettered with bare QPainter calls.
template <class Grid>
void QuotePushFloor(benchmark::State& state, int nquotes)
{
    Setup<Grid> s(int(state.range(0)), int(state.range(1)), int(state.range(2)), nquotes);
    std::vector<std::vector<Painted>> pushes;
    for (auto& q : s.quotes)
        pushes.push_back(s.Cells(q.get()));
    size_t k = 0;
    long long cells = 0, n = 0;
    for (auto _ : state) {
        QPainter p(&s.img);
        p.setFont(s.grid.font());
        for (const Painted& c : pushes[k]) {
            p.fillRect(c.rect, c.back);
            p.drawText(c.rect.adjusted(2, 2, -2, -2), int(Qt::AlignRight | Qt::AlignVCenter), c.text);
        }
        cells += static_cast<long long>(pushes[k].size());
        k = (k + 1) % pushes.size();
        ++n;
    }
    state.counters["cells/push"] = benchmark::Counter(double(cells) / double(std::max(1LL, n)));
    state.counters["row_px"] = s.ShortestRow();
}

template <class Grid>
void BM_QuotePush(benchmark::State& state)
{
    QuotePush<Grid>(state, 10);
}

template <class Grid>
void BM_QuotePushFloor(benchmark::State& state)
{
    QuotePushFloor<Grid>(state, 10);
}

// A thousand quotes; twenty in the short mode, which only runs the code.
int FreshQuotes()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT") ? 20 : 1000;
}

template <class Grid>
void BM_QuotePushFresh(benchmark::State& state)
{
    QuotePush<Grid>(state, FreshQuotes());
}

template <class Grid>
void BM_QuotePushFreshFloor(benchmark::State& state)
{
    QuotePushFloor<Grid>(state, FreshQuotes());
}

// Twenty price rows in short rows: from 16 pixels, where the font holds, to
// 10, where the numbers are drawn two or three sizes smaller.
const int kShortRows[] = {16, 14, 13, 12, 11, 10};

void Args(benchmark::internal::Benchmark* b)
{
    for (int rows : {20, 100})
        for (int orders : {0, 500})
            b->Args({rows, orders, 0});
    for (int height : kShortRows)
        b->Args({20, 0, height});
    b->Unit(benchmark::kMicrosecond);
    if (qEnvironmentVariableIsSet("KIVO_BENCH_SHORT"))
        b->Iterations(20);
}

void FreshArgs(benchmark::internal::Benchmark* b)
{
    for (int rows : {20, 100})
        b->Args({rows, 0, 0});
    for (int height : kShortRows)
        b->Args({20, 0, height});
    b->Unit(benchmark::kMicrosecond);
    if (qEnvironmentVariableIsSet("KIVO_BENCH_SHORT"))
        b->Iterations(20);
}

BENCHMARK_TEMPLATE(BM_QuotePush, TKivoSpeed2OrderGrid)->Apply(Args);
BENCHMARK_TEMPLATE(BM_QuotePushFloor, TKivoSpeed2OrderGrid)->Apply(Args);
BENCHMARK_TEMPLATE(BM_QuotePush, TKivoSpeed4OrderGrid)->Apply(Args);
BENCHMARK_TEMPLATE(BM_QuotePushFloor, TKivoSpeed4OrderGrid)->Apply(Args);
BENCHMARK_TEMPLATE(BM_QuotePushFresh, TKivoSpeed2OrderGrid)->Apply(FreshArgs);
BENCHMARK_TEMPLATE(BM_QuotePushFreshFloor, TKivoSpeed2OrderGrid)->Apply(FreshArgs);
BENCHMARK_TEMPLATE(BM_QuotePushFresh, TKivoSpeed4OrderGrid)->Apply(FreshArgs);
BENCHMARK_TEMPLATE(BM_QuotePushFreshFloor, TKivoSpeed4OrderGrid)->Apply(FreshArgs);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // A trader's font, as the ladder tests draw with; KIVO_BENCH_LADDER_FONT
    // names another family ("default": the platform's own font).
    const QString family = qEnvironmentVariable("KIVO_BENCH_LADDER_FONT", QStringLiteral("NanumGothic"));
    if (family != QStringLiteral("default"))
        QApplication::setFont(QFont(family, 9));
    return kivo::bench::RunBenchmarks(argc, argv);
}
