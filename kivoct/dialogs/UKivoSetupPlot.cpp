/*
 * Builds the plot setting pages and moves values between a plot and their controls. CreatePage
 * picks a subclass by series name; its constructor passes one table to BuildRows, which makes a
 * label and a hidden control for each row. The first show runs FormShow, which loads the legend
 * flags and matches the plot's variables to rows by name, so only rows with a variable can appear.
 * Save in each page calls SavePage, which repeats the matching in the other direction. Plot and
 * PlotVars must therefore be set before the page is shown.
 */
#include "kivoct/dialogs/UKivoSetupPlot.h"

#include "kivoct/util/AsciiCase.h"
#include "kivoct/chart/UKivoChart.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "platform/widgets/ColorCombo.h"
#include "platform/widgets/LineStyleCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kivo {

namespace {

// The spin limits of the settings: widths in pixels, transparency in per
// cent, effect times in tenths of a second.
constexpr int kMaxWidth = 99;
constexpr int kMaxTransparent = 100;
constexpr int kMaxTenths = 9999;

constexpr const char16_t* kTenths = u"1/10초";

}  // namespace

TfrmSetupPlot::TfrmSetupPlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSetupPlot"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);

    auto* names = new QHBoxLayout;
    names->addWidget(new QLabel(QString::fromUtf16(u"이름 표시"), this));
    chkStrategy = new QCheckBox(QString::fromUtf16(u"전략명"), this);
    chkStrategy->setObjectName(QStringLiteral("chkStrategy"));
    chkTitle = new QCheckBox(QString::fromUtf16(u"차트명"), this);
    chkTitle->setObjectName(QStringLiteral("chkTitle"));
    names->addWidget(chkStrategy);
    names->addWidget(chkTitle);
    names->addStretch(1);
    main->addLayout(names);

    auto* box = new QGroupBox(QString::fromUtf16(u"(값표시)"), this);
    box->setObjectName(QStringLiteral("rgValue"));
    auto* radios = new QHBoxLayout(box);
    rgValue = new QButtonGroup(this);
    const char16_t* entries[] = {u"조건", u"값", u"색깔값", u"없음"};
    // The button id is the entry's index and must equal its TValueEntry value, since FormShow and
    // SavePage address the buttons by those constants; reordering the texts alone would save the
    // wrong flag.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf16(entries[i]), box);
        radios->addWidget(rb);
        rgValue->addButton(rb, i);
    }
    main->addWidget(box);

    // Left empty here: the subclass constructor fills it through BuildRows, and the stretch below
    // keeps the rows at the top.
    FGrid = new QGridLayout;
    FGrid->setColumnStretch(1, 1);
    main->addLayout(FGrid);
    main->addStretch(1);
}

TfrmSetupPlot::~TfrmSetupPlot() = default;

// The comparison is exact and case-sensitive, unlike that of the setting names, so "line" gets no
// page.
TfrmSetupPlot* TfrmSetupPlot::CreatePage(const QString& SeriesName, QWidget* parent)
{
    if (SeriesName == u"LINE")
        return new TfrmSetupLine(parent);
    if (SeriesName == u"AREA")
        return new TfrmSetupArea(parent);
    if (SeriesName == u"VOLUME")
        return new TfrmSetupVol(parent);
    if (SeriesName == u"UPDOWN")
        return new TfrmSetupUpDown(parent);
    if (SeriesName == u"CANDLE")
        return new TfrmSetupCandle(parent);
    if (SeriesName == u"POINT")
        return new TfrmSetupPoint(parent);
    return nullptr;
}

// Copies each table row into FRows together with its widgets. The copied text pointers must
// outlive the list, which holds for the string literals the pages pass.
void TfrmSetupPlot::BuildRows(std::initializer_list<TPageRow> Rows)
{
    for (const TPageRow& def : Rows) {
        TRow row;
        row.Def = def;
        row.Label = new QLabel(QString::fromUtf16(def.Caption), this);
        switch (def.Kind) {
        case ckColor: row.Edit = new ColorCombo(this); break;
        case ckStyle: row.Edit = new LineStyleCombo(this); break;
        case ckSpin: {
            auto* spin = new QSpinBox(this);
            spin->setRange(def.Min, def.Max);
            row.Edit = spin;
            break;
        }
        case ckCheck: row.Edit = new QCheckBox(this); break;
        }
        row.Edit->setObjectName(QString::fromUtf16(def.VarName));
        const int line = FGrid->rowCount();
        FGrid->addWidget(row.Label, line, 0);
        FGrid->addWidget(row.Edit, line, 1);
        if (def.Unit) {
            row.Unit = new QLabel(QString::fromUtf16(def.Unit), this);
            FGrid->addWidget(row.Unit, line, 2);
        }
        // Shown once the plot turns out to have the setting.
        row.Label->hide();
        row.Edit->hide();
        if (row.Unit)
            row.Unit->hide();
        FRows.push_back(row);
    }
}

const TfrmSetupPlot::TRow* TfrmSetupPlot::FindRow(QStringView VarName) const
{
    for (const TRow& row : FRows)
        if (AsciiSameText(VarName, QStringView(row.Def.VarName)))
            return &row;
    return nullptr;
}

QWidget* TfrmSetupPlot::Control(QStringView VarName) const
{
    const TRow* row = FindRow(VarName);
    return row ? row->Edit : nullptr;
}

QLabel* TfrmSetupPlot::Caption(QStringView VarName) const
{
    const TRow* row = FindRow(VarName);
    return row ? row->Label : nullptr;
}

void TfrmSetupPlot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!FLoaded)
        FormShow();
}

void TfrmSetupPlot::FormShow()
{
    FLoaded = true;
    if (FPlot) {
        const TLegendType lt = FPlot->LegendType();
        chkStrategy->setChecked(lt.testFlag(ltStrategy));
        chkTitle->setChecked(lt.testFlag(ltTitle));
        // The three value flags are reduced to one radio choice, ltMode before ltValue before
        // ltColorValue. With ltValue and ltColorValue both set, button 1 is checked, and a later
        // save keeps ltValue alone.
        int entry = veNone;
        if (lt.testFlag(ltMode))
            entry = veMode;
        else if (lt.testFlag(ltValue))
            entry = veValue;
        else if (lt.testFlag(ltColorValue))
            entry = veColorValue;
        rgValue->button(entry)->setChecked(true);
    }
    // Clears the marks of an earlier call, so that rows without a variable in the current PlotVars
    // are hidden again.
    for (TRow& row : FRows)
        row.Present = false;
    if (FPlotVars) {
        for (int i = 0; i < FPlotVars->Count(); ++i) {
            const TSetupChartVar* var = FPlotVars->Items(i);
            for (TRow& row : FRows)
                if (AsciiSameText(var->Name(), QStringView(row.Def.VarName)))
                    LoadValue(row, var);
        }
    }
    for (TRow& row : FRows) {
        // A hidden row is still loaded, and SavePage writes it back from its invisible control;
        // the volume page uses this for TRANSPARENT.
        const bool shown = row.Present && !row.Def.Hidden;
        row.Label->setVisible(shown);
        row.Edit->setVisible(shown);
        if (row.Unit)
            row.Unit->setVisible(shown);
    }
    layout()->activate();  // rows shown from within a show event are placed at once
}

// The static casts rely on BuildRows having created the control that belongs to Def.Kind; a new
// kind needs a case there, here and in SaveValue. A spin box clamps to its range, so a stored
// TRANSPARENT of 150 loads as 100 and is saved as 100.
void TfrmSetupPlot::LoadValue(TRow& Row, const TSetupChartVar* Var)
{
    Row.Present = true;
    switch (Row.Def.Kind) {
    case ckColor: static_cast<ColorCombo*>(Row.Edit)->SetColor(Var->AsInteger()); break;
    case ckStyle: static_cast<LineStyleCombo*>(Row.Edit)->SetStyle(Var->AsInteger()); break;
    case ckSpin: static_cast<QSpinBox*>(Row.Edit)->setValue(Var->AsInteger()); break;
    case ckCheck: static_cast<QCheckBox*>(Row.Edit)->setChecked(Var->AsBoolean()); break;
    }
}

void TfrmSetupPlot::SaveValue(const TRow& Row, TSetupChartVar* Var) const
{
    switch (Row.Def.Kind) {
    case ckColor: Var->SetValue(TSetupValue(static_cast<ColorCombo*>(Row.Edit)->Color())); break;
    case ckStyle: Var->SetValue(TSetupValue(static_cast<LineStyleCombo*>(Row.Edit)->Style())); break;
    case ckSpin: Var->SetValue(TSetupValue(static_cast<QSpinBox*>(Row.Edit)->value())); break;
    case ckCheck: Var->SetValue(TSetupValue(static_cast<QCheckBox*>(Row.Edit)->isChecked())); break;
    }
}

void TfrmSetupPlot::Save() {}

// Expects a page that FormShow has loaded, since it writes whatever the controls hold.
void TfrmSetupPlot::SavePage()
{
    if (FPlot) {
        // Starting from the current flags preserves those this page does not edit.
        TLegendType lt = FPlot->LegendType();
        lt.setFlag(ltTitle, chkTitle->isChecked());
        lt.setFlag(ltStrategy, chkStrategy->isChecked());
        // The old value flag is removed first, so changing from ltValue to ltColorValue does not
        // leave both set; with entry 3 or no button checked, none is set.
        lt &= ~TLegendType(ltMode | ltValue | ltColorValue);
        switch (rgValue->checkedId()) {
        case veMode: lt |= ltMode; break;
        case veValue: lt |= ltValue; break;
        case veColorValue: lt |= ltColorValue; break;
        default: break;
        }
        FPlot->SetLegendType(lt);
    }
    if (!FPlotVars)
        return;
    for (int i = 0; i < FPlotVars->Count(); ++i) {
        TSetupChartVar* var = FPlotVars->Items(i);
        // Only variables the plot has are visited, so a row without one writes nothing and a
        // variable without a row keeps its value.
        for (const TRow& row : FRows)
            if (AsciiSameText(var->Name(), QStringView(row.Def.VarName)))
                SaveValue(row, var);
    }
}

// ---- the six pages

TfrmSetupLine::TfrmSetupLine(QWidget* parent) : TfrmSetupPlot(parent)
{
    setObjectName(QStringLiteral("frmSetupLine"));
    // The table order is the display order. Rows that give no range are not spin boxes, and their
    // Min and Max are unused.
    BuildRows({
        {u"COLOR", ckColor, u"선 색상"},
        {u"LINESTYLE", ckStyle, u"선 모양"},
        {u"LINEWIDTH", ckSpin, u"선 굵기", 0, kMaxWidth},
        {u"TRANSPARENT", ckSpin, u"투명도", 0, kMaxTransparent},
        {u"COLOR_UP", ckColor, u"상승 색상"},
        {u"COLOR_CENTER", ckColor, u"중립 색상"},
        {u"COLOR_DOWN", ckColor, u"하락 색상"},
        {u"BLINK", ckCheck, u"깜박이"},
        {u"COLOR_TARGET", ckColor, u"깜박 대상"},
        {u"COLOR_INVERT", ckColor, u"깜박 반전"},
    });
}

// Without this override the empty base Save would run and the page's edits would be lost.
void TfrmSetupLine::Save() { SavePage(); }

TfrmSetupArea::TfrmSetupArea(QWidget* parent) : TfrmSetupPlot(parent)
{
    setObjectName(QStringLiteral("frmSetupArea"));
    BuildRows({
        {u"COLOR_UP", ckColor, u"상승 색상"},
        {u"COLOR", ckColor, u"중립 색상"},
        {u"COLOR_DOWN", ckColor, u"하락 색상"},
        {u"TRANSPARENT", ckSpin, u"투명도", 0, kMaxTransparent},
    });
}

void TfrmSetupArea::Save() { SavePage(); }

TfrmSetupVol::TfrmSetupVol(QWidget* parent) : TfrmSetupPlot(parent)
{
    setObjectName(QStringLiteral("frmSetupVol"));
    // The last field marks TRANSPARENT as hidden; nullptr fills the unit before it.
    BuildRows({
        {u"COLOR_UP", ckColor, u"상승 색상"},
        {u"COLOR", ckColor, u"중립 색상"},
        {u"COLOR_DOWN", ckColor, u"하락 색상"},
        {u"TRANSPARENT", ckSpin, u"투명도", 0, kMaxTransparent, nullptr, true},
    });
}

void TfrmSetupVol::Save() { SavePage(); }

TfrmSetupUpDown::TfrmSetupUpDown(QWidget* parent) : TfrmSetupPlot(parent)
{
    setObjectName(QStringLiteral("frmSetupUpDown"));
    BuildRows({
        {u"COLOR_UP", ckColor, u"상승 색상"},
        {u"COLOR", ckColor, u"중립 색상"},
        {u"COLOR_DOWN", ckColor, u"하락 색상"},
        {u"TRANSPARENT", ckSpin, u"투명도", 0, kMaxTransparent},
    });
}

void TfrmSetupUpDown::Save() { SavePage(); }

TfrmSetupCandle::TfrmSetupCandle(QWidget* parent) : TfrmSetupPlot(parent)
{
    setObjectName(QStringLiteral("frmSetupCandle"));
    // The two times are stored as entered, in tenths of a second: 15 means 1.5 seconds.
    BuildRows({
        {u"COLOR_UP", ckColor, u"양봉 색상"},
        {u"COLOR_DOWN", ckColor, u"음봉 색상"},
        {u"EFFECT_COLOR_UP", ckColor, u"양봉 효과"},
        {u"EFFECT_COLOR_DOWN", ckColor, u"음봉 효과"},
        {u"EFFECT_TIME", ckSpin, u"깜박이주기", 0, kMaxTenths, kTenths},
        {u"EFFECT_KEEP", ckSpin, u"깜박이유지", 0, kMaxTenths, kTenths},
    });
}

void TfrmSetupCandle::Save() { SavePage(); }

TfrmSetupPoint::TfrmSetupPoint(QWidget* parent) : TfrmSetupPlot(parent)
{
    setObjectName(QStringLiteral("frmSetupPoint"));
    // A plot's LINESTYLE has no row here, so saving this page leaves it as it is.
    BuildRows({
        {u"COLOR", ckColor, u"선 색상"},
        {u"LINEWIDTH", ckSpin, u"선 굵기", 0, kMaxWidth},
        {u"TRANSPARENT", ckSpin, u"투명도", 0, kMaxTransparent},
    });
}

void TfrmSetupPoint::Save() { SavePage(); }

}  // namespace kivo
