/*
 * Puts one shown ladder, quantity or exchange, behind a single set of calls: data goes in through
 * the host items and the grid's Update methods, gestures go in as mouse events on its window.
 * Tests name a cell by column and by row or price; ColIndex and RowIndex turn that into grid
 * indices and Point into a pixel, looked up afresh at each call, so a cell follows its price when
 * rows move. Apply brings a fresh ladder to a preset position before the gestures start.
 */
#include "tests/controls/ladder/support_LadderHarness.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace kivo::ladder::test {

const QString kCode = "201W9250";

namespace {

class DoubleClickCount : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            ++count;
        // The base filter returns false, so the counted event still reaches the widget.
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

// The widget must be a shown window of its own, as the points are taken as window coordinates. The
// events carry their own times: the first press comes past the double-click interval of earlier
// input, the second at t + 13, 12 ms after the one at t + 1.
int QuickPresses(QWidget& widget, QPoint a, QPoint b, Qt::MouseButton button)
{
    QWindow* w = widget.windowHandle();
    DoubleClickCount dbl;
    widget.installEventFilter(&dbl);
    // Past the double-click time of any press before, as QTest's own clock keeps it.
    const int t = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    // held is what is down once the event has happened, changed the button that caused it; a
    // release therefore has nothing held.
    auto send = [&](QPoint at, Qt::MouseButtons held, Qt::MouseButton changed, QEvent::Type type, int ms) {
        qt_handleMouseEvent(w, at, w->mapToGlobal(at), held, changed, type, Qt::NoModifier, t + ms);
    };
    send(a, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, 0);
    send(a, button, button, QEvent::MouseButtonPress, 1);
    send(a, Qt::NoButton, button, QEvent::MouseButtonRelease, 5);
    send(b, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, 9);
    send(b, button, button, QEvent::MouseButtonPress, 13);
    send(b, Qt::NoButton, button, QEvent::MouseButtonRelease, 17);
    // Move QTest's clock past this pair too, or a QTest press soon after could join the last one
    // here as a double click.
    QTest::lastMouseTimestamp = t + 17 + QTest::mouseDoubleClickInterval;
    // Deliver whatever is still queued while the filter is in place, or the count would miss it.
    QApplication::processEvents();
    widget.removeEventFilter(&dbl);
    return dbl.count;
}

// FWidget owns the grid; FEvents, FCore and one of FQty and FExch point into it, the other stays
// null, and the forwarding methods tell the kind by that. The window must be shown for the
// gestures to have a window handle.
Ladder::Ladder(Kind kind, TColumStyle layout) : FKind(kind)
{
    if (kind == Kind::Qty) {
        FQty = new TKivoSpeed2OrderGrid;
        FQty->SetColumStyle(layout);
        FQty->SetCode(kCode);
        FEvents = FQty;
        FCore = &FQty->Core();
        FWidget.reset(FQty);
    } else {
        FExch = new TKivoSpeed4OrderGrid;
        FExch->SetColumStyle(layout);
        FExch->SetCode(kCode);
        FEvents = FExch;
        FCore = &FExch->Core();
        FWidget.reset(FExch);
    }
    FWidget->resize(kind == Kind::Qty ? 540 : 620, 600);
    FWidget->show();
    if (!QTest::qWaitForWindowExposed(FWidget.get()))
        qWarning("ladder window not exposed");
}

Ladder::~Ladder() = default;

void Ladder::SetStyle(TOrderClickStyle s, bool btnEffect)
{
    if (FQty) {
        FQty->SetOrderClickStyle(s);
        FQty->SetBtnEffect(btnEffect);
    } else {
        FExch->SetOrderClickStyle(s);
        FExch->SetBtnEffect(btnEffect);
    }
}

void Ladder::SetHogaMove(bool on)
{
    FQty ? FQty->SetHogaMove(on) : FExch->SetHogaMove(on);
}

void Ladder::Master(double base, double upper, double lower)
{
    TTRItem& i = host.Master(base, upper, lower);
    FQty ? FQty->UpdateMaster(i) : FExch->UpdateMaster(i);
}

void Ladder::Hoga(const Quote& q)
{
    TTRItem& i = host.Hoga(q);
    FQty ? FQty->UpdateHoga(i) : FExch->UpdateHoga(i);
}

void Ladder::LastPrice(double curr, double open, double high, double low)
{
    TTRItem& i = host.Price(curr, open, high, low);
    FQty ? FQty->UpdatePrice(i) : FExch->UpdatePrice(i);
}

void Ladder::Match(const std::vector<MatchRow>& rows)
{
    TTRItem& i = host.Match(rows);
    FQty ? FQty->UpdateMatch(i) : FExch->UpdateMatch(i);
}

void Ladder::Jango(const std::vector<JangoRow>& rows)
{
    TTRItem& i = host.Jango(rows);
    FQty ? FQty->UpdateJango(i) : FExch->UpdateJango(i);
}

void Ladder::Apply(Preset p, Recorder& rec)
{
    Master(2.50, 3.25, 1.75);
    if (p == Preset::Low) {
        Hoga(LadderQuote(0.05, 0.04));
        Match({{kCode, 21, 2, 0.02, 4}, {kCode, 22, 2, 0.02, 1}});
        LastPrice(0.05, 0.05, 0.06, 0.03);
    } else {
        Hoga(LadderQuote(2.50, 2.49));
        // At 2.45 only orders 7 and 9 count as own buys, 3 + 5 = 8 open: OTHER is another code and
        // order 10 has nothing open.
        Match({{kCode, 7, 2, 2.45, 3},
               {"OTHER", 8, 2, 2.45, 4},
               {kCode, 9, 2, 2.45, 5},
               {kCode, 10, 2, 2.45, 0},
               {kCode, 11, 1, 2.55, 2}});
        LastPrice(2.52);
    }
    // Made by gesture once the rows have prices; a sell stop's tick is stored negative, so the
    // answer 1 becomes -1.
    if (p == Preset::WithStops) {
        rec.stopQty = 3;
        rec.stopTick = 1;
        DoubleClick(At(Col::SellStop, 2.47));
        rec.stopQty = 2;
        rec.stopTick = 2;
        DoubleClick(At(Col::BuyStop, 2.57));
    }
    // Rest the pointer on the header, as a user arriving from elsewhere.
    Move(On(Col::Price, Row::Header));
    // The stops above raised events of their own; drop them so that a test sees only what its
    // gestures raise.
    rec.lines.clear();
    rec.stopQty = rec.stopTick = 0;
}

int Ladder::ColIndex(Col c) const
{
    auto pick = [&](auto* g) {
        switch (c) {
        case Col::SellStop:
            return g->SellStopCol();
        case Col::SellOrder:
            return g->SellOrderCol();
        case Col::SellCnt:
            return g->SellCntCol();
        case Col::SellQty:
            return g->SellQtyCol();
        case Col::Price:
            return g->HogaCol();
        case Col::BuyQty:
            return g->BuyQtyCol();
        case Col::BuyCnt:
            return g->BuyCntCol();
        case Col::BuyOrder:
            return g->BuyOrderCol();
        case Col::BuyStop:
            return g->BuyStopCol();
        default:
            return -1;
        }
    };
    if (FQty)
        return pick(FQty);
    // Only the exchange ladder has these two; on the quantity ladder they fall to pick's default,
    // -1.
    if (c == Col::Left)
        return FExch->HogaLeftCol();
    if (c == Col::Right)
        return FExch->HogaRightCol();
    return pick(FExch);
}

int Ladder::RowIndex(const Cell& cell) const
{
    auto rowOf = [&](auto* g) -> int {
        switch (cell.row) {
        case Row::Header:
            return 0;
        case Row::Totals:
            return g->TotHogaRow();
        case Row::Tail:
            return g->TailerRow();
        case Row::Price:
            for (int i = 0; i < FCore->Count(); ++i) {
                const double p = FCore->RowPrice(i);
                // Price 0 finds the first row without price, scanning by list index; else the
                // match allows 1e-7 of rounding, far less than the 0.01 tick.
                if (cell.price == 0 ? p < 0.000001 : std::fabs(p - cell.price) < 1e-7)
                    return g->RowOfIndex(i);
            }
            return -1;
        default:
            return -1;
        }
    };
    if (cell.row == Row::Market)
        return FQty ? FQty->Tot5HogaRow() : FExch->MarketOrderRow();
    return FQty ? rowOf(FQty) : rowOf(FExch);
}

QPoint Ladder::Point(const Cell& cell) const
{
    if (cell.row == Row::Outside)
        return QPoint(FWidget->width() + 40, FWidget->height() / 2);
    const int c = ColIndex(cell.col), r = RowIndex(cell);
    // A cell the ladder does not show aborts the run, where a click at a made-up point could pass
    // unnoticed.
    if (c < 0 || r < 0)
        qFatal("no such cell in this ladder");
    return FWidget->CellRect(c, r).center();
}

void Ladder::Move(const Cell& c)
{
    QTest::mouseMove(FWidget->windowHandle(), Point(c));
}

void Ladder::Press(const Cell& c, Qt::MouseButton b)
{
    QTest::mousePress(FWidget->windowHandle(), b, {}, Point(c));
}

void Ladder::Release(const Cell& c, Qt::MouseButton b)
{
    // The ladder has to see the pointer leave before the button goes up; for cells inside, the
    // caller makes the move.
    if (c.row == Row::Outside)
        QTest::mouseMove(FWidget->windowHandle(), Point(c));
    QTest::mouseRelease(FWidget->windowHandle(), b, {}, Point(c));
}

void Ladder::Click(const Cell& c, Qt::MouseButton b)
{
    Move(c);
    Press(c, b);
    Release(c, b);
}

void Ladder::DoubleClick(const Cell& c, Qt::MouseButton b)
{
    Move(c);
    QTest::mouseDClick(FWidget->windowHandle(), b, {}, Point(c));
}

void Ladder::DoubleClickAt(const QPoint& p)
{
    QTest::mouseDClick(FWidget->windowHandle(), Qt::LeftButton, {}, p);
}

QPoint Ladder::LineBelow(const Cell& c) const
{
    const QRect r = FWidget->CellRect(ColIndex(c.col), RowIndex(c));
    // QRect::bottom() is the last pixel row inside: a cell with top 20 and height 18 ends at 37,
    // and its line is 38.
    return QPoint(r.center().x(), r.bottom() + 1);
}

QPoint Ladder::LineRight(const Cell& c) const
{
    const QRect r = FWidget->CellRect(ColIndex(c.col), RowIndex(c));
    return QPoint(r.right() + 1, r.center().y());
}

QPoint Ladder::EdgeRight(const Cell& c) const
{
    const QRect last = FWidget->CellRect(FWidget->ColCount() - 1, RowIndex(c));
    return QPoint(last.right() + 1, last.center().y());
}

QPoint Ladder::EdgeBelow(const Cell& c) const
{
    const QRect last = FWidget->CellRect(ColIndex(c.col), FWidget->RowCount() - 1);
    return QPoint(last.center().x(), last.bottom() + 1);
}

QPoint Ladder::WidgetRight(const Cell& c) const
{
    // The last pixel is one less than the size: x 539 in the 540 wide quantity ladder.
    return QPoint(FWidget->width() - 1, FWidget->CellRect(ColIndex(c.col), RowIndex(c)).center().y());
}

QPoint Ladder::WidgetBottom(const Cell& c) const
{
    return QPoint(FWidget->CellRect(ColIndex(c.col), RowIndex(c)).center().x(), FWidget->height() - 1);
}

void Ladder::Wheel(int delta)
{
    const QPoint pos = FWidget->rect().center();
    QWheelEvent e(pos, FWidget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Sent straight to the widget, not through the window like the mouse gestures.
    QApplication::sendEvent(FWidget.get(), &e);
}

QString Ladder::Stops() const
{
    auto side = [](const std::vector<TStopEntry>& l) {
        QStringList s;
        for (const auto& e : l)
            s << QStringLiteral("%1,%2,%3").arg(e.Stop->iOrderQty).arg(e.Stop->iOrderTick).arg(P(e.Stop->dStopPrice));
        return "[" + s.join(';') + "]";
    };
    return "S" + side(FCore->SellStopList()) + " B" + side(FCore->BuyStopList());
}

}  // namespace kivo::ladder::test
