// The stock picker's market switch and the box grid's cell updates, each beside
// its floor in the same run:
//   - ShowCode(0) over the 2,502 entries of both stock markets (read from the
//     table layout, decoded, put into two lists, both sorted, shown) beside
//     sorting the same two lists by collator sort keys alone: at most 1.5 times;
//   - SetCellStr with the paint it causes, cell after cell of a 20 x 50 grid,
//     beside the same cells painted by bare QPainter fills and texts: at most
//     2 times.

#include "bench/RunBenchmarks.h"
#include "controls/code/UKivoBoxGrid.h"
#include "controls/code/UKivoStockCodeHelp.h"
#include "controls/code/Utype_global.h"
#include "platform/win32/CodePage.h"

#include <QApplication>
#include <QCollatorSortKey>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

using namespace kivo;

namespace {

bool Short()
{
    return qEnvironmentVariableIsSet("KIVO_BENCH_SHORT");
}

// Names as the markets have them: Hangul words, Latin brands, digits, marks.
QString NameOf(int i)
{
    const char16_t* heads[] = {u"삼성", u"현대", u"LG", u"SK", u"한국", u"대한", u"KB", u"신한", u"동양", u"미래",
                               u"NAVER", u"카카오", u"포스코", u"GS", u"CJ", u"롯데", u"한화", u"두산", u"셀트리온", u"에코"};
    const char16_t* tails[] = {u"전자", u"화학", u"증권", u"건설", u"바이오", u"(우)", u"홀딩스", u"제약", u"2우B", u"에너지",
                               u"금융", u"중공업", u"생명", u"엔터", u"솔루션", u"Tech", u"반도체", u"&C", u"물산", u"정밀"};
    QString n = QString::fromUtf16(heads[i % 20]) + QString::fromUtf16(tails[(i / 20) % 20]);
    if (i >= 400)
        n += QString::number(i / 400);
    return n;
}

// A stock table in its layout, in plain memory: count, then the entries.
struct Table {
    std::vector<unsigned char> bytes;
    TStkCodeTable view;
    Table(int capacity, int first)
    {
        bytes.assign(layout::StkTableSize(capacity), 0);
        const std::int32_t count = capacity;
        std::memcpy(bytes.data(), &count, 4);
        for (int i = 0; i < capacity; ++i) {
            unsigned char* e = bytes.data() + layout::kStkTableData + layout::kStkSize * std::size_t(i);
            const QByteArray code = QByteArray::number(100000 + (first + i) * 37 % 900000).rightJustified(6, '0');
            const QByteArray name = ToAnsi(NameOf(first + i)).left(40);
            std::memcpy(e + layout::kStkCode, code.constData(), size_t(code.size()));
            std::memcpy(e + layout::kStkName, name.constData(), size_t(name.size()));
        }
        view = TStkCodeTable(TShareTableView(bytes.data(), bytes.size()), capacity);
    }
};

const Table& Ksp()
{
    static const Table t(layout::kKspCapacity, 0);
    return t;
}

const Table& Kdq()
{
    static const Table t(layout::kKdqCapacity, layout::kKspCapacity);
    return t;
}

void BM_ShowCodeAllStocks(benchmark::State& state)
{
    TfrmStockCodeHelp picker;
    picker.KSP_INFO = Ksp().view;
    picker.KDQ_INFO = Kdq().view;
    for (auto _ : state)
        picker.ShowCode(0);
    state.SetItemsProcessed(state.iterations() * (layout::kKspCapacity + layout::kKdqCapacity));
}

void BM_ShowCodeFloorSortKeys(benchmark::State& state)
{
    // The two lists as ShowCode builds them, already decoded.
    QStringList codeLines, nameLines;
    for (const Table* t : {&Ksp(), &Kdq()})
        for (int i = 0; i < t->view.Count(); ++i) {
            const QString code = t->view.Code(i).trimmed(), name = t->view.Name(i).trimmed();
            codeLines << code + u'=' + name;
            nameLines << name + u'=' + code;
        }
    const QCollator collator = PickerCollator();
    for (auto _ : state) {
        for (const QStringList* lines : {&codeLines, &nameLines}) {
            std::vector<QCollatorSortKey> keys;
            keys.reserve(size_t(lines->size()));
            for (const QString& l : *lines)
                keys.push_back(collator.sortKey(l));
            std::vector<int> order(keys.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(),
                             [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
            benchmark::DoNotOptimize(order.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * codeLines.size());
}

constexpr int kCols = 20, kRows = 50;

QFont GridFont()
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(12);
    return f;
}

QString ValueOf(long long n)
{
    return QString::number(10000 + (n * 7919) % 90000);
}

void BM_SetCellStrWithPaint(benchmark::State& state)
{
    TKivoBoxGrid grid;
    grid.setFont(GridFont());
    grid.SetBoxColCount(kCols);
    grid.SetBoxRowCount(kRows);
    grid.resize(kCols * 70, kRows * 20);
    grid.ResizeGrid();
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r)
            grid.GetCellItem(c, r)->Align = TCellAlign::taRightJustify;
    QImage img(grid.size(), QImage::Format_RGB32);
    QPainter p(&img);
    grid.PaintCells(p, QRegion());
    grid.TakePending();
    long long n = 0;
    for (auto _ : state) {
        const int cell = int(n % (kCols * kRows));
        grid.SetCellStr(cell % kCols, cell / kCols, ValueOf(n));
        grid.PaintCells(p, grid.TakePending());
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

// The whole grid set, then painted at once, as a paint event after a burst of
// updates would: per cell.
void BM_SetAllCellsThenPaint(benchmark::State& state)
{
    TKivoBoxGrid grid;
    grid.setFont(GridFont());
    grid.SetBoxColCount(kCols);
    grid.SetBoxRowCount(kRows);
    grid.resize(kCols * 70, kRows * 20);
    grid.ResizeGrid();
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r)
            grid.GetCellItem(c, r)->Align = TCellAlign::taRightJustify;
    QImage img(grid.size(), QImage::Format_RGB32);
    QPainter p(&img);
    grid.TakePending();
    long long n = 0;
    for (auto _ : state) {
        for (int cell = 0; cell < kCols * kRows; ++cell, ++n)
            grid.SetCellStr(cell % kCols, cell / kCols, ValueOf(n));
        grid.PaintCells(p, grid.TakePending());
    }
    state.SetItemsProcessed(state.iterations() * kCols * kRows);
}

void BM_SetCellStrFloorQPainter(benchmark::State& state)
{
    TKivoBoxGrid grid;  // for the same cell rectangles only
    grid.SetBoxColCount(kCols);
    grid.SetBoxRowCount(kRows);
    grid.resize(kCols * 70, kRows * 20);
    grid.ResizeGrid();
    std::vector<QRect> rects;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            rects.push_back(grid.CellRect(c, r));
    QImage img(grid.size(), QImage::Format_RGB32);
    QPainter p(&img);
    p.setFont(GridFont());
    const QColor back(Qt::white), text(Qt::black);
    long long n = 0;
    for (auto _ : state) {
        const QRect& r = rects[size_t(n % (kCols * kRows))];
        p.fillRect(r, back);
        p.setPen(text);
        p.drawText(r.adjusted(2, 1, -2, 0), int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine), ValueOf(n));
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

void Sorts(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond);
    if (Short())
        b->Iterations(3);
}

void Cells(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMicrosecond);
    if (Short())
        b->Iterations(1000);
}

BENCHMARK(BM_ShowCodeAllStocks)->Apply(Sorts);
BENCHMARK(BM_ShowCodeFloorSortKeys)->Apply(Sorts);
BENCHMARK(BM_SetCellStrWithPaint)->Apply(Cells);
BENCHMARK(BM_SetCellStrFloorQPainter)->Apply(Cells);
BENCHMARK(BM_SetAllCellsThenPaint)->Apply(Sorts);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    return kivo::bench::RunBenchmarks(argc, argv);
}
