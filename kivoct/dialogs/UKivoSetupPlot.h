#pragma once
// The plot pages of the strategy setup dialog: one page for the focused plot,
// chosen by its series name, editing the plot's legend flags and the plot
// settings that drive its series (colours, line style and width,
// transparency, candle effects, blinking). TfrmSetupPlot is the base; the six
// pages below it are built from one table each (setting name -> control and
// caption). A setting the plot does not have is neither shown nor saved;
// settings no page lists are left as they are. The dialog places a page in
// its panel, sets Chart, PlotName, Plot and PlotVars, shows it, and calls
// Save when the user applies. User-interface thread only.
//
//   TfrmSetupPlot* page = TfrmSetupPlot::CreatePage(plot->SeriesName(), panel);  // nullptr: no page
//   page->SetPlot(plot); page->SetPlotVars(plot->PlotVars()); page->show();
//   ...
//   page->Save();   // legend flags and the page's settings into the plot

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/util/UKivoChartDef.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;

namespace kivo {

class TKivoChart;
class TSetupChartPlot;
class TSetupChartVar;
class TSetupChartVars;

class TfrmSetupPlot : public QWidget {
    Q_OBJECT
public:
    // The value entries of the radio group "(값표시)".
    enum TValueEntry { veMode = 0, veValue = 1, veColorValue = 2, veNone = 3 };

    explicit TfrmSetupPlot(QWidget* parent = nullptr);
    ~TfrmSetupPlot() override;

    // The page of a series name ("LINE", "AREA", "VOLUME", "UPDOWN", "CANDLE",
    // "POINT"); nullptr for any other.
    static TfrmSetupPlot* CreatePage(const QString& SeriesName, QWidget* parent = nullptr);

    TKivoChart* Chart() const { return FChart.data(); }
    void SetChart(TKivoChart* Value) { FChart = Value; }
    const QString& PlotName() const { return FPlotName; }
    void SetPlotName(const QString& Value) { FPlotName = Value; }
    TSetupChartPlot* Plot() const { return FPlot; }
    void SetPlot(TSetupChartPlot* Value) { FPlot = Value; }
    TSetupChartVars* PlotVars() const { return FPlotVars; }
    void SetPlotVars(TSetupChartVars* Value) { FPlotVars = Value; }

    // Loads the legend flags and the settings into the controls; the first
    // show does it (a later show, as when the tab comes back, keeps the edits).
    void FormShow();
    // Writes the controls back into the plot; nothing in the base.
    virtual void Save();

    // The control of a setting (case of a-z ignored); nullptr when the page has none.
    QWidget* Control(QStringView VarName) const;
    QLabel* Caption(QStringView VarName) const;
    QCheckBox* StrategyBox() const { return chkStrategy; }
    QCheckBox* TitleBox() const { return chkTitle; }
    QButtonGroup* ValueGroup() const { return rgValue; }

protected:
    enum TControlKind { ckColor, ckStyle, ckSpin, ckCheck };
    struct TPageRow {
        const char16_t* VarName;
        TControlKind Kind;
        const char16_t* Caption;
        int Min = 0;
        int Max = 0;
        const char16_t* Unit = nullptr;
        bool Hidden = false;  // loaded and saved, never shown
    };

    // Builds the controls of the page's table, in its order.
    void BuildRows(std::initializer_list<TPageRow> Rows);
    // The legend flags and the settings of the table into the plot.
    void SavePage();

    void showEvent(QShowEvent* event) override;

private:
    struct TRow {
        TPageRow Def;
        QLabel* Label = nullptr;
        QWidget* Edit = nullptr;
        QLabel* Unit = nullptr;
        bool Present = false;
    };
    const TRow* FindRow(QStringView VarName) const;
    void LoadValue(TRow& Row, const TSetupChartVar* Var);
    void SaveValue(const TRow& Row, TSetupChartVar* Var) const;

    QPointer<TKivoChart> FChart;
    QString FPlotName;
    TSetupChartPlot* FPlot = nullptr;
    TSetupChartVars* FPlotVars = nullptr;
    bool FLoaded = false;

    QCheckBox* chkStrategy;
    QCheckBox* chkTitle;
    QButtonGroup* rgValue;
    QGridLayout* FGrid;
    std::vector<TRow> FRows;
};

class TfrmSetupLine : public TfrmSetupPlot {
    Q_OBJECT
public:
    explicit TfrmSetupLine(QWidget* parent = nullptr);
    void Save() override;
};

class TfrmSetupArea : public TfrmSetupPlot {
    Q_OBJECT
public:
    explicit TfrmSetupArea(QWidget* parent = nullptr);
    void Save() override;
};

class TfrmSetupVol : public TfrmSetupPlot {
    Q_OBJECT
public:
    explicit TfrmSetupVol(QWidget* parent = nullptr);
    void Save() override;
};

class TfrmSetupUpDown : public TfrmSetupPlot {
    Q_OBJECT
public:
    explicit TfrmSetupUpDown(QWidget* parent = nullptr);
    void Save() override;
};

class TfrmSetupCandle : public TfrmSetupPlot {
    Q_OBJECT
public:
    explicit TfrmSetupCandle(QWidget* parent = nullptr);
    void Save() override;
};

class TfrmSetupPoint : public TfrmSetupPlot {
    Q_OBJECT
public:
    explicit TfrmSetupPoint(QWidget* parent = nullptr);
    void Save() override;
};

}  // namespace kivo
