/*
 * Lists the master codes, from memory or from a file, and passes a chosen row to the box. Clicks,
 * SetTopCode and NextCode go through Take, which checks the row and raises the event.
 */
#include "controls/code/UKivoCodeEditMast.h"

#include "controls/code/UKivoCodeEdit.h"
#include "platform/widgets/KeyValueGrid.h"

namespace kivo {

TfrmCodeEditMast::TfrmCodeEditMast(QWidget* AOwner) : TCodeEditList(AOwner)
{
    setObjectName(QStringLiteral("frmCodeEditMast"));
    ve_Mast = fGrid;
    ve_Mast->setObjectName(QStringLiteral("ve_Mast"));
    resize(205, 220);
    ve_Mast->SetColWidths(108, 89);
    connect(ve_Mast, &KeyValueGrid::RowClicked, this, [this](int row) {
        Take(row);
        HidePopup();
    });
}

TfrmCodeEditMast::~TfrmCodeEditMast() = default;

void TfrmCodeEditMast::LoadMaster()
{
    ve_Mast->SetText(!fMastData.isEmpty() ? fMastData : LoadFromFile(MasterFile()));
}

void TfrmCodeEditMast::Take(int row)
{
    TKivoCodeEdit* box = Edit();
    if (!box || row < 0 || row >= ve_Mast->Count())
        return;
    // Copied first, since the handler behind RaiseSelectCode may load the list again.
    const QString code = ve_Mast->Key(row);
    const QString name = ve_Mast->Value(row);
    box->setText(code.trimmed());
    box->RaiseSelectCode(code, name);
}

void TfrmCodeEditMast::SetTopCode()
{
    LoadMaster();
    if (ve_Mast->Count() > 0)
        Take(0);
}

void TfrmCodeEditMast::NextCode()
{
    TKivoCodeEdit* box = Edit();
    if (!box)
        return;
    const QString current = box->text();
    const int n = ve_Mast->Count();
    for (int i = 0; i < n; ++i) {
        // The place is found from the box's text, not the grid's selection. After the last of
        // three rows, index 2, it wraps to 0, and a code not listed changes nothing.
        if (ve_Mast->Key(i) == current) {
            Take(i + 1 < n ? i + 1 : 0);
            return;
        }
    }
}

}  // namespace kivo
