#pragma once
// The small hidden dialog in which the user sets the colour and width of the
// lines that separate the chart's panes (the chart properties' SeparateColor
// and SeparateWidth). The chart opens it modally when a mouse button is
// released over it while exactly Ctrl, Alt and Shift are held: its mouse-up
// handling calls ChartMouseUp after its own. The new colour and width show
// when the panes' separator lines are next created. User-interface thread only.
//
//   void TKivoChart::mouseReleaseEvent(QMouseEvent* e)
//   {
//       ...                                                 // the chart's own handling
//       TfrmSetupEasterEgg::ChartMouseUp(this, e->modifiers());
//   }

#include <QDialog>
#include <QPointer>

#include "kivoct/chart/UKivoChart.h"
#include "platform/vcl/Colors.h"

class QColorDialog;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kivo {

class TKivoChart;

class TfrmSetupEasterEgg : public QDialog {
    Q_OBJECT
public:
    // The width stored when the edit does not hold a number.
    static constexpr int DefaultWidth = 2;
    // The arrows' range.
    static constexpr int MinWidth = 0;
    static constexpr int MaxWidth = 100;

    explicit TfrmSetupEasterEgg(QWidget* parent = nullptr);
    ~TfrmSetupEasterEgg() override;

    TKivoChart* Chart() const { return FChart.data(); }
    void SetChart(TKivoChart* Value) { FChart = Value; }

    // Shown modally for the chart and freed; the dialog's result.
    static int Execute(TKivoChart* Chart);
    // The chart's mouse-up: exactly Ctrl, Alt and Shift held opens the dialog
    // (true); any other combination does nothing (false).
    static bool ChartMouseUp(TKivoChart* Chart, Qt::KeyboardModifiers Shift);
    static bool IsShortcut(Qt::KeyboardModifiers Shift);

    // The panel and the edit take the chart properties' colour and width.
    void FormShow();
    TColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(TColor Value);
    // Opens the colour dialog; a confirmed colour goes to the panel.
    void PanelClick();
    // "확인": colour and width into the chart properties, which apply their display settings.
    void OkClick();

    QFrame* pnlColor;
    QLineEdit* edtWidth;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QColorDialog* dlgColor;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Step(int Delta);

    QPointer<TKivoChart> FChart;
    TColor FPanelColor = clBlack;
};

}  // namespace kivo
