/*
 * Shows the host's "name=code" rows in a grid, moves the selection to the row a search finds, and
 * passes the chosen row's code and name to the code edit box before hiding.
 */
#include "controls/code/UKivoCodeEditScan.h"

#include "controls/code/CodeSearch.h"
#include "controls/code/UKivoCodeEdit.h"
#include "platform/widgets/KeyValueGrid.h"

namespace kivo {

TfrmCodeEditScan::TfrmCodeEditScan(QWidget* AOwner) : TCodeEditList(AOwner)
{
    setObjectName(QStringLiteral("frmCodeEditScan"));
    ve_Scan = fGrid;
    ve_Scan->setObjectName(QStringLiteral("ve_Scan"));
    SetHideOnDeactivate(false);
    resize(206, 252);
    ve_Scan->SetColWidths(84, 114);
    connect(ve_Scan, &KeyValueGrid::RowDoubleClicked, this, [this](int) { GetSelectCode(); });
}

TfrmCodeEditScan::~TfrmCodeEditScan() = default;

void TfrmCodeEditScan::SetGridTitles()
{
    // Name over the key, code over the value.
    fGrid->SetTitles(TitleName(), TitleCode());
}

void TfrmCodeEditScan::LoadScan()
{
    if (!fScanData.isEmpty())
        ve_Scan->SetText(fScanData);
}

void TfrmCodeEditScan::Search(const QString& Value)
{
    const int row = SearchNarrowing(ve_Scan->Keys(), Value);
    // A negative result means no match; the earlier selection then stays.
    if (row >= 0)
        ve_Scan->SetSelectedIndex(row);
}

void TfrmCodeEditScan::GetSelectCode()
{
    const int row = ve_Scan->SelectedIndex();
    TKivoCodeEdit* box = Edit();
    if (row >= 0 && box) {
        const QString code = ve_Scan->Value(row);
        const QString name = ve_Scan->Key(row);
        // The box shows the code trimmed, while the event carries it just as the row holds it.
        box->setText(code.trimmed());
        box->RaiseSelectCode(code, name);
    }
    // Runs even when no row or box was there.
    HidePopup();
}

}  // namespace kivo
