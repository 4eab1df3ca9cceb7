#pragma once
// The live base lines of a running indicator: each horizontal reference line
// (an oscillator's 30 and 70, a zero line, a signal's entry price) is a
// TBaseItem wrapping one colour line tool (TColorLineToolEx) drawn behind the
// series on the vertical axis of the indicator's series; TBaseList holds the
// lines of one indicator. The script object owns the list, binds it to its
// function's series before any line is added and adds lines through
// AddBaseLine, SetBase and PlotBaseLine; the indicator's SetYMinMax switches
// off the lines outside the pane's vertical range. The setup's base-line
// collection is the persistent side of the same lines. User-interface thread
// only.
//
//   TBaseList bases;
//   bases.SetParentSeries(hostSeries);
//   TBaseItem* level = bases.Add("과열", 70, clRed, 1, 2, false);   // dashed
//   bases.SetYMinMax(0, 50);                                        // 70 hidden

#include "kivoct/series/UKivoColorLineTool.h"
#include "platform/chart/ChartSeries.h"
#include "platform/vcl/Colors.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace kivo {

class TBaseItem {
public:
    TBaseItem();
    ~TBaseItem();
    TBaseItem(const TBaseItem&) = delete;
    TBaseItem& operator=(const TBaseItem&) = delete;

    const QString& BaseName() const { return FBaseName; }
    void SetBaseName(const QString& Value) { FBaseName = Value; }
    ChartSeries* ParentSeries() const { return FParentSeries.data(); }
    void SetParentSeries(ChartSeries* Value) { FParentSeries = Value; }
    // The tool drawing the line; nullptr until CreateBase found a parent series.
    TColorLineToolEx* Base() const { return FBase.data(); }

    // Creates the tool on the parent series' chart and vertical axis (once).
    void CreateBase();

    // The setters below do nothing and the getters give 0 or false while the
    // item has no tool (no parent series), instead of reaching a missing tool.
    double Value() const { return GetValue(); }
    double GetValue() const;
    void SetValue(double Value);
    TColor Color() const { return GetColor(); }
    TColor GetColor() const;
    // Pen colour, and the tool's own colour with it.
    void SetColor(TColor Value);
    int Width() const { return GetWidth(); }
    int GetWidth() const;
    void SetWidth(int Value);
    bool ValueVisible() const { return GetValueVisible(); }
    bool GetValueVisible() const;
    void SetValueVisible(bool Value);
    // The style number of the setup (1 dotted, 2 dashed, ...), kept as written.
    int Style() const { return FStyle; }
    void SetStyle(int Value);
    bool Blink() const { return FBlink; }
    void SetBlink(bool Value);

    // Active exactly when dMin <= the line's value <= dMax.
    void SetYMinMax(double dMin, double dMax);

private:
    bool FBlink = false;
    QString FBaseName;
    QPointer<ChartSeries> FParentSeries;
    // Owned; the chart holding it may free it first, hence the guard.
    QPointer<TColorLineToolEx> FBase;
    int FStyle = 0;
};

class TBaseList {
public:
    TBaseList();
    ~TBaseList();
    TBaseList(const TBaseList&) = delete;
    TBaseList& operator=(const TBaseList&) = delete;

    ChartSeries* ParentSeries() const { return FParentSeries.data(); }
    // Stores the series in the list and in every item (tools are not moved).
    void SetParentSeries(ChartSeries* Value);

    int Count() const { return int(FList.size()); }
    TBaseItem* GetItem(int Index) const;
    TBaseItem* operator[](int Index) const { return GetItem(Index); }

    // A new line with its tool, appended (no check for the name).
    TBaseItem* Add(const QString& BaseName, double Value, TColor Color, int LineWidth, int LineStyle,
                   bool ValueVisible);
    // First line of exactly that name (case-sensitive); nullptr when none.
    TBaseItem* Find(const QString& BaseName) const;
    // Gives every item the list's series and creates the missing tools.
    void CreateBase();
    void SetYMinMax(double dMin, double dMax);
    // Frees every line with its tool.
    void Clear();

private:
    std::vector<std::unique_ptr<TBaseItem>> FList;
    QPointer<ChartSeries> FParentSeries;
};

}  // namespace kivo
