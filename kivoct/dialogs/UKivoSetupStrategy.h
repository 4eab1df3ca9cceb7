#pragma once
// kivoct/dialogs/: the setup dialogs the chart opens over its functions; they
// edit kivoct/setup/ items for kivoct/chart/.
//
// The modal dialog in which the user edits the settings of one function shown
// on the chart: its parameters ("변수 설정"), the look of its plots ("차트
// 설정", with the plot page of the focused plot beside the list), its base
// lines ("기준선 설정") and its display mode ("조건설정"). The chart cursor
// opens it from the function's popup menu (Execute). It works on the setup
// item of the function's pane entry, on copies of the item's plots and base
// lines, and writes everything back into the item on "적용", after which the
// function recalculates and its pane fits its range again; "닫기" closes it.
// Nothing is written to any file: the chart saves its setup items later.
// User-interface thread only.
//
// Every edit made since the dialog opened is applied: a base line's controls
// and a plot page are kept in the working copies when the focus moves to
// another row, and the value cells take numbers only. A whole number's cell
// (a parameter registered with one) takes a text as a file's load takes it;
// one it refuses ("2.5", "1e3", 2147483648) leaves the cell as it was and is
// said, with the load's reason, under the parameters.
//
//   TfrmSetupStrategy::Execute(chart, subItem);   // modal; freed on return

#include "kivoct/chart/UKivoChart.h"
#include "kivoct/util/UKivoChartDef.h"
#include "kivoct/chart/UKivoChartItem.h"
#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace kivo {

class ColorCombo;
class LineStyleCombo;
class TKivoChart;
class TSetupChartBaseLine;
class TSetupChartBaseLines;
class TSetupChartItem;
class TSetupChartPlots;
class TSubChartItem;
class TfrmSetupPlot;

class TfrmSetupStrategy : public QDialog {
    Q_OBJECT
public:
    // Columns of the three grids.
    enum { colVarName = 0, colVarValue = 1, colVarDefault = 2 };
    enum { colPlotName = 0, colPlotSeries = 1 };
    enum { colBaseName = 0, colBaseValue = 1 };
    // The series kinds the kind column offers (numbers 0 to 6).
    static constexpr int KindCount = 7;
    static QString KindCaption(int Kind);

    // AOwner: the chart.
    explicit TfrmSetupStrategy(QWidget* AOwner = nullptr);
    ~TfrmSetupStrategy() override;

    // Shown modally for the pane entry and freed; the dialog's result.
    static int Execute(TKivoChart* Chart, TSubChartItem* SubItem);

    TKivoChart* Chart() const { return FChart.data(); }
    void SetChart(TKivoChart* Value) { FChart = Value; }
    TSubChartItem* SubItem() const { return FSubItem.data(); }
    // Caption := the entry's strategy name; SetupItem := the entry's setup item.
    void SetSubItem(TSubChartItem* Value);
    TSetupChartItem* SetupItem() const { return FSetupItem.data(); }
    void SetSetupItem(TSetupChartItem* Value) { FSetupItem = Value; }

    TfrmSetupPlot* PlotPage() const { return FPlotPage; }
    TSetupChartPlots* WorkPlots() const { return FPlots; }
    TSetupChartBaseLines* WorkBases() const { return FBases; }

    // Fills the grids, the mode entries, the first plot's page and the first
    // base line's controls from the item (the first show does it).
    void FormShow();
    // "적용": parameters, base lines, mode, plots into the item; the function recalculates.
    void Apply();

    QTabWidget* pgcSetup;
    QWidget* tabVars;
    QWidget* tabPlots;
    QWidget* tabBases;
    QWidget* tabMode;
    QTableView* grdVars;
    // Under the parameters: why the last value typed into a whole number's
    // cell was refused (hidden when none was).
    QLabel* lblVarRefused;
    QTableView* grdPlots;
    QTableView* grdBases;
    QStandardItemModel* mdVars;
    QStandardItemModel* mdPlots;
    QStandardItemModel* mdBases;
    QWidget* pnlPlot;
    ColorCombo* cbBaseColor;
    ColorCombo* cbBaseInvert;
    LineStyleCombo* cbBaseStyle;
    QSpinBox* edBaseWidth;
    QCheckBox* chkBaseValue;
    QGroupBox* rgMode;
    QButtonGroup* FModeGroup;
    QPushButton* btnApply;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The focused plot row's page in place of the shown one; with KeepShown
    // the shown page first saves into its plot.
    void LoadPlotPage(bool KeepShown);
    void FreePlotPage(bool KeepShown);
    void LoadBaseLine();
    // The base-line controls into the base line they were loaded from.
    void StoreBaseLine();
    void PlotEdited(QStandardItem* Item);
    void CommitEdits();

    QPointer<TKivoChart> FChart;
    QPointer<TSubChartItem> FSubItem;
    QPointer<TSetupChartItem> FSetupItem;
    TfrmSetupPlot* FPlotPage = nullptr;
    TSetupChartPlots* FPlots;          // owned (child)
    TSetupChartBaseLines* FBases;      // owned (child)
    QPointer<TSetupChartBaseLine> FBaseLine;  // the one the controls show
    bool FLoading = false;
};

}  // namespace kivo
