// Records from outside through the ladder core: quotes, prices, open orders,
// positions and order notices of any bytes, mixed with gestures on any cell
// and price moves, must never crash, read out of bounds or overflow.

#include "controls/ladder/LadderCore.h"
#include "controls/ladder/LadderLog.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRParser.h"

#include <cstdint>
#include <cstring>
#include <memory>

using namespace kivo;
using namespace kivo::ladder;

namespace {

// Does nothing on each repaint request, so a run exercises the core's own state and arithmetic
// without a window.
struct NullView : TLadderView {
    void RepaintRowCell(TLadderCol, int) override {}
    void RepaintTotalCell(TLadderCol) override {}
    void RepaintColumn(TLadderCol) override {}
    void RepaintAll() override {}
    void PriceListChanged() override {}
    void RefreshHoga() override {}
};

// Writes a small record map as text, parses it and initializes the item from the result. Scalars
// become fields of the OUT block and arrays fields of OUT_SUB; when there are arrays, a count
// field N goes ahead of the scalars.
std::unique_ptr<TTRItem> Item(const QStringList& scalars, const QStringList& arrays)
{
    QStringList lines{"BEGIN_MAP, T.A", "BEGIN_OUT"};
    if (!arrays.isEmpty())
        lines << "N, Char, CNT, 2, 0, 0, , ";
    for (const QString& s : scalars)
        lines << s + ", Char, STR, 6, 0, 0, , ";
    lines << "END_OUT";
    if (!arrays.isEmpty()) {
        lines << "BEGIN_OUT_SUB";
        for (const QString& s : arrays)
            lines << s + ", Char, STR, 6, 0, 0, , ";
        lines << "END_OUT_SUB";
    }
    lines << "END_MAP";
    TTRParser parser;
    parser.SetSource(lines);
    parser.Parse("T.A");
    auto item = std::make_unique<TTRItem>();
    item->Initialize(parser);
    return item;
}

struct Items {
    // Slot k must hold the layout that record case k of the switch below feeds to the core, so the
    // two orders change together. The quote layout has 34 fields: 4 totals and 6 for each of 5
    // levels.
    Items()
    {
        QStringList hoga{"총매도수량", "총매수수량", "총매도건수", "총매수건수"};
        for (int i = 1; i <= 5; ++i)
            for (const char* s : {"매도호가", "매수호가", "매도수량", "매수수량", "매도건수", "매수건수"})
                hoga << QString::fromUtf8(s) + QString::number(i);
        items[0] = Item({"기준가", "상한가", "하한가"}, {});
        items[1] = Item({"현재가", "시가", "고가", "저가"}, {});
        items[2] = Item(hoga, {});
        items[3] = Item({}, {"종목코드", "주문번호", "매매구분", "주문가격", "미체결수량"});
        items[4] = Item({}, {"종목코드", "매매구분", "보유수량", "보유평균단가"});
        items[5] = Item({"호가유형", "종목코드", "주문번호", "원주문번호", "매매구분", "가격", "수량", "필러"}, {});
    }
    std::unique_ptr<TTRItem> items[6];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The maps are parsed on the first call only; later inputs refill the same six items.
    static Items items;
    static bool quiet = [] {
        SetLadderLogSink([](const QString&) {});
        return true;
    }();
    (void)quiet;
    NullView view;
    TLadderEvents events;
    int depth = 0;
    TLadderCore* self = nullptr;
    events.OnStopNew = [](int, double, int& qty, int& tick) {
        qty = 7;
        tick = 3;
    };
    // A host that starts over inside a stop order, once.
    events.OnOrderStp = [&](int, double, int) {
        // The counter lets only the first stop order of an input reset the list, so a stop order
        // raised during that reset cannot recurse into another. self stays null until the core is
        // built.
        if (depth++ == 0 && self)
            self->ResetList(self->Count());
    };
    TLadderCore core(view, nullptr);
    core.SetEvents(events);
    self = &core;
    core.Data.Code = "C";
    // Gives 1 to 40 entries: a first byte of 85 gives 1 + 85 % 40 = 6, and an empty input gives 1.
    core.ResetList(1 + (size > 0 ? data[0] % 40 : 0));
    size_t at = 1;
    // Each record is an op byte, a length byte and that many payload bytes; the loop needs both
    // header bytes to be present.
    while (at + 2 <= size) {
        const std::uint8_t op = data[at], len = data[at + 1];
        at += 2;
        // A length past the end is cut to what is left, so the last record still runs: 200 claimed
        // with 5 bytes left gives 5.
        const size_t n = std::min<size_t>(len, size - at);
        const QByteArray rec(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        // Half of the op values feed records and half make gestures. Here op % 6 equals op % 12:
        // 74 gives 2, a quote, and its 0x40 bit is set too.
        if (op % 12 < 6) {
            TTRItem& item = *items.items[op % 6];
            // The length has to be set before the copy, which writes rec.size() bytes into
            // RecvData.
            item.SetRecvLength(int(rec.size()));
            if (!rec.isEmpty())
                std::memcpy(item.RecvData.data(), rec.constData(), size_t(rec.size()));
            item.RecvState = 0;
            item.SvcType = 5;
            item.MakeRecvData();
            switch (op % 6) {
            case 0:
                core.UpdateMaster(item, core.Count());
                break;
            case 1:
                core.UpdatePrice(item);
                break;
            case 2:
                core.UpdateHoga(item, op & 0x40, core.Count() / 2);
                break;
            case 3:
                core.UpdateMatch(item);
                break;
            case 4:
                core.UpdateJango(item);
                break;
            default:
                core.UpdateMatchReal(item);
                break;
            }
        } else {
            // A gesture on a cell of any role, a scroll, or a rule change.
            const int i = n > 0 ? rec[0] % 48 - 4 : 0;
            TCellRole role;
            role.Kind = TRoleKind(op % 7);
            role.Side = (op >> 3) % 3 == 0 ? 1 : 2;
            // Deliberately out of range at times: i falls below zero and reaches 43, while the
            // list starts with at most 40 entries.
            role.ListIndex = i;
            role.Block = op % 3;
            role.Tail = TTailAction(op % 6);
            const auto style = TOrderClickStyle(op & 1);
            switch (op % 12) {
            case 6:
                core.Press(i, i, role, style, op & 2, op & 4);
                break;
            case 7:
                core.Release(role, op & 2, style);
                break;
            case 8:
                core.DblClick(role, style, op & 2);
                break;
            case 9:
                core.MoveHoga(i, true);
                break;
            case 10:
                core.Rule.SetDigitSize(i % 9 - 1);
                core.Rule.ExchType = TExchType(op & 1);
                // Zero and negative tick sizes occur here: i = 5 gives 0 and i = -4 gives -0.2.
                core.Rule.SetTickSize((i % 5) * 0.05);
                break;
            default:
                // Payload bytes that are absent count as a price of 0.
                core.CheckStopOrder(n > 1 ? rec[1] * 0.01 : 0.0, i, n > 2 ? rec[2] * 0.01 : 0.0);
                break;
            }
        }
    }
    return 0;
}
