/*
 * Keeps a popup grid of names beside their codes and writes the chosen row's code into the
 * attached combo box. Rows pass through two stages: the host fills the lists, then Initialize
 * copies them into the grid, so a later AddName does not show until Initialize runs again. Search
 * moves the grid's selection, and GetSelectCode reads that selection back.
 */
#include "controls/code/UKivoCodeComboBoxMast.h"

#include "controls/code/CodeSearch.h"
#include "controls/code/UKivoCodeComboBox.h"
#include "platform/widgets/KeyValueGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kivo {

TfrmCodeComboBoxMast::TfrmCodeComboBoxMast(QWidget* AOwner) : PopupForm(AOwner)
{
    setObjectName(QStringLiteral("frmCodeComboBoxMast"));
    fCodeList.SetCaseSensitive(true);
    fNameList.SetCaseSensitive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grd_Mast = new KeyValueGrid(this);
    grd_Mast->setObjectName(QStringLiteral("grd_Mast"));
    grd_Mast->SetTitleVisible(false);
    grd_Mast->SetRowHeight(18);
    grd_Mast->horizontalHeader()->setStretchLastSection(false);
    QFont f(QStringLiteral("GulimChe"));
    f.setPixelSize(12);
    f.setBold(true);
    grd_Mast->setFont(f);
    layout->addWidget(grd_Mast, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->addStretch(1);
    btn_Close = new QPushButton(QStringLiteral("닫기"), this);
    btn_Close->setObjectName(QStringLiteral("btn_Close"));
    bottom->addWidget(btn_Close);
    layout->addLayout(bottom);
    resize(165, 188);
    connect(btn_Close, &QPushButton::clicked, this, [this] { HidePopup(); });
    // The row index is ignored because GetSelectCode goes by the grid's selection. Hiding comes
    // after it, since GetSelectCode itself only parks the popup.
    connect(grd_Mast, &KeyValueGrid::RowClicked, this, [this](int) {
        GetSelectCode();
        HidePopup();
    });
}

TfrmCodeComboBoxMast::~TfrmCodeComboBoxMast() = default;

TKivoCodeComboBox* TfrmCodeComboBoxMast::CodeComboBox() const
{
    return fCodeComboBox;
}

void TfrmCodeComboBoxMast::SetCodeComboBox(TKivoCodeComboBox* Value)
{
    fCodeComboBox = Value;
}

void TfrmCodeComboBoxMast::AddName(const QString& Code, const QString& Name)
{
    fCodeList.Add(Code);
    fNameList.Add(Name);
    fNameCodes << Code;
}

void TfrmCodeComboBoxMast::Initialize()
{
    // The codes shown come from fNameCodes, while fCodeList gives only the count.
    // QStringList::value returns an empty string past the end, so a short fNameCodes leaves blank
    // codes.
    const int n = fCodeList.Count();
    QStringList names, codes;
    names.reserve(n);
    codes.reserve(n);
    for (int i = 0; i < n; ++i) {
        names << fNameList.Strings(i);
        codes << fNameCodes.value(i);
    }
    grd_Mast->SetRows(names, codes);
}

void TfrmCodeComboBoxMast::Search(const QString& Value)
{
    // A negative row means no match and leaves the earlier selection standing.
    const int row = SearchFirstNotLess(grd_Mast->Keys(), Value);
    if (row >= 0)
        grd_Mast->SetSelectedIndex(row);
}

void TfrmCodeComboBoxMast::GetSelectCode()
{
    const int row = grd_Mast->SelectedIndex();
    if (row < 0 || !fCodeComboBox)
        return;
    TKivoCodeComboBox* box = fCodeComboBox;
    box->setText(grd_Mast->Value(row).trimmed());
    Park(kParkedLeft);
    if (!box->hasFocus())
        box->setFocus();
}

void TfrmCodeComboBoxMast::resizeEvent(QResizeEvent* event)
{
    PopupForm::resizeEvent(event);
    // At the initial width of 165 this gives 82 - 8 = 74 for each column, 148 in all, leaving 17
    // pixels over.
    const int w = width() / 2 - 8;
    grd_Mast->SetColWidths(w, w);
}

}  // namespace kivo
