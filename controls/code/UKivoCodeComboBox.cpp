/*
 * Turns typing, keys and the button into code selection through two popups that the box creates
 * and owns. Change feeds text to the name search and reports complete codes, while KeyUp steers
 * that search's grid from the edit. List settings are kept here and passed on to the list popup,
 * which does the loading and history work.
 */
#include "controls/code/UKivoCodeComboBox.h"

#include "controls/code/UKivoCodeComboBoxList.h"
#include "controls/code/UKivoCodeComboBoxMast.h"
#include "platform/widgets/KeyValueGrid.h"
#include "platform/widgets/ReportList.h"

namespace kivo {

namespace {

bool StartsWithDigit(const QString& s)
{
    // The empty test must come first, as it guards s[0]. Only ASCII 0 to 9 count.
    return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9';
}

}  // namespace

TKivoCodeComboBox::TKivoCodeComboBox(QWidget* AOwner) : ButtonEdit(AOwner)
{
    fListFont = font();
    fMastList = new TfrmCodeComboBoxMast(this);
    fMastList->SetCodeComboBox(this);
    fCodeList = new TfrmCodeComboBoxList(this);
    fCodeList->SetCodeComboBox(this);
    // The list popup needs the defaults now: SetPath and SetListType return early on an unchanged
    // value, so setting "./" again would never reach it.
    fCodeList->SetPath(fPath);
    fCodeList->SetHistory(fHistory);
    fCodeList->SetMaxHistory(fMaxHistory);
    fCodeList->SetListType(fListType);
}

TKivoCodeComboBox::~TKivoCodeComboBox() = default;

void TKivoCodeComboBox::SetPath(const QString& Value)
{
    if (fPath == Value)
        return;
    fPath = Value;
    fCodeList->SetPath(Value);
}

void TKivoCodeComboBox::SetHistory(const QString& Value)
{
    fHistory = Value;
    fCodeList->SetHistory(Value);
}

void TKivoCodeComboBox::SetMaxHistory(int Value)
{
    fMaxHistory = Value;
    fCodeList->SetMaxHistory(Value);
}

void TKivoCodeComboBox::SetListType(TCodeListType Value)
{
    if (fListType == Value)
        return;
    fListType = Value;
    fCodeList->SetListType(Value);
}

QPoint TKivoCodeComboBox::PopupPlace() const
{
    // With the box's corner at screen (100, 200) and a height of 22, this gives (98, 220).
    return mapToGlobal(QPoint(0, height())) - QPoint(2, 2);
}

bool TKivoCodeComboBox::CanFocus() const
{
    return isVisible() && isEnabled();
}

void TKivoCodeComboBox::ShowCodeList()
{
    TfrmCodeComboBoxList* list = fCodeList;
    list->MoveTo(PopupPlace());
    list->setFont(fListFont);
    list->SetHeight(fListHeight);
    list->SetWidth(fListWidth);
    list->lv_CodeList->SetCaptions(fListCode, fListCodeName);
    if (fListType == ctHistory)
        list->LoadHistory();
    else
        list->LoadMaster();
    // Fitting comes after the move, font, captions and loading, because it measures the rows and
    // may shift the popup to stay on screen. The configured height and width act as minimums,
    // limited by the screen.
    list->FitToRows(fListHeight);
    list->FitToColumns(fListWidth);
    list->ShowActivated();
    list->lv_CodeList->setFocus();
}

void TKivoCodeComboBox::ShowMastList()
{
    TfrmCodeComboBoxMast* mast = fMastList;
    const QPoint place = PopupPlace();
    if (!mast->Visible())
        mast->ShowNoActivate();
    mast->SetTop(place.y());
    mast->setFont(fListFont);
    mast->grd_Mast->setFont(fListFont);
    mast->SetHeight(240);
    mast->SetWidth(fListWidth);
    mast->SetLeft(place.x());
}

void TKivoCodeComboBox::HideMastList()
{
    fMastList->HidePopup();
}

bool TKivoCodeComboBox::LoadHistory()
{
    return fCodeList->LoadHistory();
}

void TKivoCodeComboBox::LoadMaster()
{
    fCodeList->LoadMaster();
}

void TKivoCodeComboBox::SetTopCode()
{
    // An empty list leaves the text as it is and fires no OnSelectCode.
    fCodeList->SetTopCode();
}

bool TKivoCodeComboBox::AddHistory(const QString& Code, const QString& CodeName)
{
    return fCodeList->AddHistory(Code, CodeName);
}

void TKivoCodeComboBox::AddMaster(const QString& Code, const QString& CodeName)
{
    fCodeList->AddMaster(Code, CodeName);
}

void TKivoCodeComboBox::Change()
{
    const QString s = text().trimmed();
    if (fMastActive && !s.isEmpty() && !StartsWithDigit(s)) {
        // A parked popup counts as hidden here.
        if (!fMastList->Visible() || fMastList->Left() < 0)
            ShowMastList();
        fMastList->Search(s);
    }
    if (fMaxLength == 0)
        return;  // no completion check, and no OnChange either
    // The trimmed length must match exactly: with 8, a ninth character fires no OnMaxEnd. A name
    // that reaches the length is searched above, then its popup is hidden here.
    if (s.size() == fMaxLength) {
        HideMastList();
        if (CanFocus())
            selectAll();
        if (OnMaxEnd)
            OnMaxEnd(this, s);
    }
    ButtonEdit::Change();
}

void TKivoCodeComboBox::KeyUp(int& Key, Qt::KeyboardModifiers Shift)
{
    ButtonEdit::KeyUp(Key, Shift);
    if (!fMastList->Visible())
        return;
    KeyValueGrid* grid = fMastList->grd_Mast;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The choice is taken while the popup is still up; hiding follows.
        fMastList->GetSelectCode();
        HideMastList();
        break;
    case Qt::Key_Up: {
        const int row = qMax(grid->SelectedIndex(), 0);
        if (row > 0)
            grid->SetSelectedIndex(row - 1);
        // Key is a reference, so the caller sees the arrow as consumed, even when the selection is
        // already at the first row.
        Key = 0;
        break;
    }
    case Qt::Key_Down: {
        const int row = qMax(grid->SelectedIndex(), 0);
        // In an empty grid this compares 0 with -1, so nothing is selected. With no selection, a
        // negative index counts as row 0.
        if (row < grid->Count() - 1)
            grid->SetSelectedIndex(row + 1);
        Key = 0;
        break;
    }
    default:
        break;
    }
}

void TKivoCodeComboBox::ButtonClick()
{
    ButtonEdit::ButtonClick();
    ShowCodeList();
}

}  // namespace kivo
