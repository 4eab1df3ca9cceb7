#pragma once
// The match-column ladder: a click-to-trade price ladder that keeps the
// market's book apart from the user's own orders. Beside the price column each
// side has a book column (the quote level there as quantity and count) and,
// further out, a match column with the user's own unfilled quantity; the
// 7-column style closes each side with a stop column. New orders are placed on
// the book cells, own orders are modified or cancelled by dragging them in the
// match columns, and the five-level summary row holds cancel-all buttons.
// Gestures become events for the host; the ladder sends nothing. Fed with
// transaction items through the Update... operations. User-interface thread
// only; handlers may call back into the ladder.
//
//   TKivoSpeedOrderGrid g(form);
//   g.SetColumStyle(TKivoSpeedOrderGrid::cs7Colum);  g.SetHogaCount(20);
//   g.SetCode("201W9250");  g.UpdateMaster(master);  g.UpdateHoga(quote);

#include "controls/ladder/LadderGrid.h"

#include <QStringList>

namespace kivo::ladder {

class TKivoSpeedOrderGrid : public TLadderGrid {
    Q_OBJECT
public:
    enum TColumStyle { cs5Colum = 0, cs7Colum = 1 };

    explicit TKivoSpeedOrderGrid(QWidget* AOwner = nullptr);
    ~TKivoSpeedOrderGrid() override;

    // ---- published properties
    QString CancelMatch() const { return FCancelMatch; }
    void SetCancelMatch(const QString& v) { FCancelMatch = v; }
    QString CancelStop() const { return FCancelStop; }
    void SetCancelStop(const QString& v) { FCancelStop = v; }
    TColumStyle ColumStyle() const { return FColumStyle; }
    void SetColumStyle(TColumStyle v);
    void SetHogaCount(int Value) { ApplyHogaCount(Value, false); }
    const QStringList& Header5() const { return FHeader5; }
    const QStringList& Header7() const { return FHeader7; }
    void SetHeader5(const QStringList& v) { FHeader5 = v; InvalidateRow(0); }
    void SetHeader7(const QStringList& v) { FHeader7 = v; InvalidateRow(0); }
    int SizeHoga() const { return FSizeHoga; }
    int SizeStop() const { return FSizeStop; }
    int SizeMatch() const { return FSizeMatch; }
    int SizeOrder() const { return FSizeOrder; }
    void SetSizeHoga(int v) { FSizeHoga = v; Resize(); }
    void SetSizeStop(int v) { FSizeStop = v; Resize(); }
    void SetSizeMatch(int v) { FSizeMatch = v; Resize(); }
    void SetSizeOrder(int v) { FSizeOrder = v; Resize(); }
    bool Tot5Hoga() const { return FSummary; }
    void SetTot5Hoga(bool v) { SetSummary(v); }

    // ---- read-only views for tests and tools
    int SellMatchCol() const { return fSellMatchCol; }
    int BuyMatchCol() const { return fBuyMatchCol; }
    int Tot5HogaRow() const { return FSummaryRow; }

protected:
    void Resize() override;

private:
    // TLadderView
    void RefreshHoga() override;

    TCellPaint DrawHeader(int c, int r) const override;
    TCellPaint DrawSummary(int c, int r) const override;
    TCellPaint DrawTotals(int c, int r) const override;
    TCellPaint DrawPriceRow(int c, int r) const override;

    QString FCancelMatch = QStringLiteral("취소");
    QString FCancelStop = QStringLiteral("예약취소");
    TColumStyle FColumStyle = cs5Colum;
    QStringList FHeader5, FHeader7;
    int FSizeHoga = 12, FSizeStop = 14, FSizeMatch = 11, FSizeOrder = 16;
    static constexpr TColor FFixedColor = 0x00FFFFFF;
    static constexpr TColor FFixedToColor = 0x00C0C0C0;
    static constexpr TColor fCurrAmtColor = 0x0000FFFF;
    static constexpr TColor fBackHogaColor = 0x00F1F1F1;
    static constexpr TColor fBackSellColor = 0x00FFD9D9;
    static constexpr TColor fBackBuyColor = 0x00DBDBFF;
    static constexpr TColor fBackSellStopColor = 0x00FFEEEE;
    static constexpr TColor fBackBuyStopColor = 0x00ECECFF;
};

}  // namespace kivo::ladder
