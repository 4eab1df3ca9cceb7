#pragma once
// One shown, offscreen ladder of either kind behind one interface, with the
// standard positions the gesture and paint tests start from, and the real
// mouse and key input (through the window, so Qt makes its own double clicks).

#include "controls/ladder/UKivoSpeed2OrderGrid.h"
#include "controls/ladder/UKivoSpeed4OrderGrid.h"
#include "tests/controls/ladder/support_LadderFeed.h"

#include <QPoint>

#include <memory>

namespace kivo::ladder::test {

enum class Kind { Qty, Exch };
enum class Col { SellStop, SellOrder, SellCnt, SellQty, Left, Price, Right, BuyQty, BuyCnt, BuyOrder, BuyStop };
enum class Row { Price, Header, Market, Totals, Tail, Outside };

struct Cell {
    Col col = Col::Price;
    Row row = Row::Price;
    double price = 0;  // Row::Price: the row showing this price; 0: the first row without price
};
inline Cell At(Col c, double price) { return {c, Row::Price, price}; }
inline Cell On(Col c, Row r) { return {c, r, 0}; }
inline Cell Outside() { return {Col::Price, Row::Outside, 0}; }

// Standard positions.
enum class Preset {
    Standard,   // quote 2.50 / 2.49, open orders at 2.45 and 2.55, last 2.52, day 2.50 / 2.56 / 2.44
    WithStops,  // Standard plus a sell stop {3, -1, 2.47} and a buy stop {2, +2, 2.57}
    Low,        // quote 0.05 / 0.04: the five lowest rows have no price; open buys at 0.02
};

extern const QString kCode;

// Two presses in quick succession as a real mouse makes them: a move to a,
// press and release there, a move to b and a press and release there, the
// presses 12 ms apart, through the window as the window system hands them on,
// so Qt makes the second press a double click when b lies close to a. Returns
// how many double clicks the widget received.
int QuickPresses(QWidget& widget, QPoint a, QPoint b, Qt::MouseButton button = Qt::LeftButton);

class Ladder {
public:
    Ladder(Kind kind, TColumStyle layout = cs9Colum);
    ~Ladder();

    CellGrid& widget() { return *FWidget; }
    TLadderEvents& events() { return *FEvents; }
    const TLadderCore& core() const { return *FCore; }
    Kind kind() const { return FKind; }
    TKivoSpeed2OrderGrid* qty() const { return FQty; }
    TKivoSpeed4OrderGrid* exch() const { return FExch; }

    void SetStyle(TOrderClickStyle s, bool btnEffect);
    void SetHogaMove(bool on);
    void Master(double base, double upper, double lower);
    void Hoga(const Quote& q);
    void LastPrice(double curr, double open = 2.50, double high = 2.56, double low = 2.44);
    void Match(const std::vector<MatchRow>& rows);
    void Jango(const std::vector<JangoRow>& rows);
    void Apply(Preset p, Recorder& rec);

    int ColIndex(Col c) const;
    int RowIndex(const Cell& cell) const;
    QPoint Point(const Cell& cell) const;

    // Real input through the window.
    void Move(const Cell& c);
    void Press(const Cell& c, Qt::MouseButton b = Qt::LeftButton);
    void Release(const Cell& c, Qt::MouseButton b = Qt::LeftButton);
    void Click(const Cell& c, Qt::MouseButton b = Qt::LeftButton);
    void DoubleClick(const Cell& c, Qt::MouseButton b = Qt::LeftButton);
    // A double click where the pointer is, with no move before it.
    void DoubleClickAt(const QPoint& p);
    // The point on the line below a cell, and on the line right of it.
    QPoint LineBelow(const Cell& c) const;
    QPoint LineRight(const Cell& c) const;
    // The point on the grid's outermost line: right of the last column in the
    // cell's row, and below the last row in its column.
    QPoint EdgeRight(const Cell& c) const;
    QPoint EdgeBelow(const Cell& c) const;
    // The control's last pixel column in the cell's row, and its last pixel
    // row in the cell's column: what the fit leaves there is drawn as line.
    QPoint WidgetRight(const Cell& c) const;
    QPoint WidgetBottom(const Cell& c) const;
    void Wheel(int delta);

    // The stop book as text: "S[3,-1,2.47] B[2,2,2.57]".
    QString Stops() const;

    HostItems host;

private:
    Kind FKind;
    std::unique_ptr<CellGrid> FWidget;
    TKivoSpeed2OrderGrid* FQty = nullptr;
    TKivoSpeed4OrderGrid* FExch = nullptr;
    TLadderEvents* FEvents = nullptr;
    const TLadderCore* FCore = nullptr;
};

}  // namespace kivo::ladder::test
