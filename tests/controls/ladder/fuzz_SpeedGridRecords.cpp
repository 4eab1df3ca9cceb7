// Raw ladder records of any bytes through the raw-record ladder: each record
// type fed from the input (also of wrong lengths), order tables claiming any
// count, notices of any kind, quotes, last trades, scrolling, layout changes
// and mouse gestures, in any order. No sanitizer finding, and the ladder's
// table never counts more than its 1,000 entries.

#include "controls/ladder/LadderLog.h"
#include "controls/ladder/UKivoSpeedGrid.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace kivo;
using namespace kivo::UKivoSpeedGrid;

namespace {

// Hands out the fuzzer's bytes in order. Reading past the end gives zeros instead of failing, so a
// step that has begun can always finish.
struct Input {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool empty() const { return at >= n; }
    uint8_t byte() { return at < n ? p[at++] : 0; }
    // A record of size bytes: the input's next bytes, repeated to fill.
    QByteArray record(int size)
    {
        QByteArray r(size, '\0');
        // At most 400 bytes are taken, so one large table does not use up the input. With 10 bytes
        // left, a 25-byte record holds them twice and then the first 5; with none left it stays
        // all zeros. The inner min keeps the unsigned subtraction from wrapping.
        const size_t take = std::min<size_t>(n - std::min(at, n), 400);
        if (take > 0)
            for (int i = 0; i < size; ++i)
                r[i] = char(p[at + size_t(i) % take]);
        at += take;
        return r;
    }
};

// Writes text as 16-bit characters, low byte first, padded with spaces and cut at the field's
// width: "7" in a field of 3 becomes 37 00 20 00 20 00. The record must already be long enough to
// hold the field.
void Put(QByteArray& rec, Field f, const QString& text)
{
    for (int i = 0; i < f.chars; ++i) {
        const char16_t c = i < text.size() ? text[i].unicode() : u' ';
        rec[f.offset + 2 * i] = char(c & 0xFF);
        rec[f.offset + 2 * i + 1] = char(c >> 8);
    }
}

const QString kCode = "101S3000";

void Mouse(TKivoSpeedGrid& g, QEvent::Type t, int c, int r)
{
    const QRect rect = g.CellRect(c, r);
    // A cell without a rectangle maps to a point 30 pixels right of the grid, which makes the
    // gesture land outside it.
    const QPointF at = rect.isEmpty() ? QPointF(g.width() + 30, 5) : QPointF(rect.center());
    QMouseEvent e(t, at, g.mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Must come before the application is constructed, because Qt picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: its input devices outlive the fuzzer's exit otherwise.
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    ladder::SetLadderLogSink([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    TKivoSpeedGrid g;
    g.resize(420, 500);
    int stopQty = 0;
    // Answers with whatever stopQty holds at that moment; the gesture cases set it before they
    // send their events.
    g.StopAddEvent = [&](char, double, int& q) { q = stopQty; };
    g.ClrOrderEvent = [&](char, double, int qty, int cnt, const ladder::TOrderNos&) {
        // A cancel request must name at least one order, no more than its number list holds, and
        // no negative quantity. Aborting turns a breach into a crash the fuzzer reports.
        if (cnt < 1 || cnt > ladder::kOrderNoCount || qty < 0)
            std::abort();
    };
    // The cap of 64 steps bounds the time one input can take.
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const uint8_t op = in.byte();
        switch (op % 20) {
        case 0: {
            QByteArray m = in.record(TPriceMast::Size);
            // The remainder picks the case and the high bits serve as flags: 20 and 40 both land
            // here, but only 40 has 0x20 set and stamps the code that the tables and notices below
            // also use.
            if (op & 0x20)
                Put(m, TPriceMast::issue_code, kCode);
            g.SetPriceMastInfo(AsBytes(m));
            break;
        }
        case 1:
            g.SetPriceCurrInfo(AsBytes(in.record(TPriceCurr::Size)));
            break;
        case 2:
            g.SetPriceHogaInfo(AsBytes(in.record(TPriceHoga::Size)));
            break;
        case 3:
            g.UpdatePriceCurrInfo(AsBytes(in.record(TPriceCurr::Size)));
            break;
        case 4:
            g.UpdatePriceHogaInfo(AsBytes(in.record(TPriceHoga::Size)));
            break;
        case 5:
        case 6: {
            QByteArray t = in.record(TOrderMatch::Size);
            // The claimed count may exceed the 1,000 entries: 26 * 40 + 0 is 1040. Writing it as
            // digits makes it a readable number, which raw bytes would rarely be.
            Put(t, TOrderMatch::data_cnt, QString::number(in.byte() * 40 + in.byte()));
            // Entry 0 gets the known code, then one entry every 1 to 16. Once the input has run
            // out the stride is 1, so all remaining entries get it.
            for (int j = 0; j < 1000; j += 1 + in.byte() % 16)
                Put(t, TMatchData::issue_code.at(TOrderMatch::out_data + j * TMatchData::Size), kCode);
            op % 20 == 5 ? g.SetOrderMatchInfo(AsBytes(t)) : g.AddOrderMatchInfo(AsBytes(t));
            break;
        }
        case 7:
        case 8: {
            QByteArray n = in.record(TRTimeMatch::Size);
            // Case 7 leaves the notice as raw bytes; case 8 gives it the known code and an order
            // kind from 1 to 4, so both noise and plausible notices are tried.
            if (op % 20 == 8) {
                Put(n, TRTimeMatch::issue_code, kCode);
                Put(n, TRTimeMatch::order_kind, QString::number(1 + in.byte() % 4));
            }
            g.UpdateRealMatchInfo(AsBytes(n));
            break;
        }
        case 9:
            g.ClearMatch();
            break;
        case 10:
            if (op & 0x80)
                g.AllClear();
            else
                (op & 0x40 ? g.ClearSellStop() : g.ClearBuyStop());
            break;
        case 11:
            g.SetHogaMove(op & 0x20);
            // The cast makes half of the byte values scroll the other way: 200 becomes -56.
            g.MoveHoga(int(int8_t(in.byte())));
            break;
        case 12:
            g.MoveCenter();
            break;
        case 13:
            g.SetHogaCount(in.byte() % 130);
            break;
        case 14:
            g.SetColumStyle(op & 0x20 ? cs5Colum : cs7Colum);
            g.SetTot5Hoga(op & 0x40);
            g.SetOrderClickStyle(op & 0x80 ? osTwoClick : osOneClick);
            break;
        case 15:
        case 16:
        case 17: {
            // A gesture: press on one cell, release on another (or outside).
            const int c1 = in.byte() % 9 - 1, r1 = in.byte() % 140 - 1;
            // Columns run from -1 to 7 and rows from -1 to 138, so cells that do not exist are
            // tried as well.
            const int c2 = in.byte() % 9 - 1, r2 = in.byte() % 140 - 1;
            stopQty = in.byte() % 5;
            if (op % 20 == 17) {
                // This is the order in which Qt delivers a double click: press, release, double
                // click, release.
                Mouse(g, QEvent::MouseMove, c1, r1);
                Mouse(g, QEvent::MouseButtonPress, c1, r1);
                Mouse(g, QEvent::MouseButtonRelease, c1, r1);
                Mouse(g, QEvent::MouseButtonDblClick, c1, r1);
                Mouse(g, QEvent::MouseButtonRelease, c1, r1);
            } else {
                Mouse(g, QEvent::MouseMove, c1, r1);
                Mouse(g, QEvent::MouseButtonPress, c1, r1);
                Mouse(g, QEvent::MouseMove, c2, r2);
                Mouse(g, QEvent::MouseButtonRelease, c2, r2);
            }
            break;
        }
        case 18: {
            // A record of the wrong length.
            const int len = in.byte() * 4;
            QByteArray r = in.record(std::max(len, 1));
            // The remainder keeps the view within r: a len of 40 passes all 40 bytes, while 0
            // passes an empty view although r holds one byte.
            g.UpdateRealMatchInfo(AsBytes(r).first(size_t(len) % size_t(r.size() + 1)));
            g.AddOrderMatchInfo(AsBytes(r));
            break;
        }
        case 19: {
            g.SetStopPriceStyle(op & 0x20 ? spPrice : spTick);
            QImage img(g.size(), QImage::Format_ARGB32);
            QPainter p(&img);
            g.PaintCells(p, QRegion());
            break;
        }
        }
        // Checked after every step, whatever it did, both on the count as written in the table and
        // on the one Count derives.
        const qint64 cnt = ReadNumber(g.Match(), TOrderMatch::data_cnt);
        if (cnt > TOrderMatch::Capacity || TOrderMatch::Count(g.Match()) > TOrderMatch::Capacity)
            std::abort();
    }
    // stopQty is declared after g and so is destroyed before it; dropping the callbacks first
    // means the grid's destructor cannot reach it.
    g.StopAddEvent = nullptr;
    g.ClrOrderEvent = nullptr;
    return 0;
}
