/*
 * Joins a text box to its scan, master and history popups: setters store a value and hand it on to
 * the lists, and fListType decides whether loading and stepping go to the history or the master
 * list. Typing flows through Change into the scan list and KeyUp moves its selection, while a
 * chosen code reaches the host through RaiseSelectCode. Loaded replaces the path, so a host with a
 * folder of its own must call SetPath after it.
 */
#include "controls/code/UKivoCodeEdit.h"

#include "controls/code/UKivoCodeEditHist.h"
#include "controls/code/UKivoCodeEditMast.h"
#include "controls/code/UKivoCodeEditScan.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "platform/widgets/KeyValueGrid.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/ProfileFile.h"
#include "platform/win32/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace kivo {

namespace {

bool EditStartsWithDigit(const QString& s)
{
    return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9';
}

}  // namespace

// An empty result stands for a missing, unreadable or empty file alike; only a failed read is
// logged. A line such as "005930;ABC" comes back as "005930=ABC".
QString LoadFromFile(const QString& FileName)
{
    const QString file = ToSlashes(FileName);
    if (!QFileInfo::exists(file))
        return {};
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(file, &bytes, &error)) {
        qWarning("LoadFromFile: cannot read %s: %s", qPrintable(file), qPrintable(error));
        return {};
    }
    QString text = FromAnsi(bytes);
    text.replace(u';', u'=');
    return text;
}

QString TalvecFile()
{
    return JoinPath(QFileInfo(RegistryFilePath()).absolutePath(), QStringLiteral("TALVEC.INF"));
}

TKivoCodeEdit::TKivoCodeEdit(QWidget* AOwner) : ButtonEdit(AOwner)
{
    fScan = new TfrmCodeEditScan(this);
    fMast = new TfrmCodeEditMast(this);
    fHist = new TfrmCodeEditHist(this);
    // The casts give the braced list one element type; three different pointer types would not
    // compile here.
    for (TCodeEditList* list : {static_cast<TCodeEditList*>(fScan), static_cast<TCodeEditList*>(fMast),
                                static_cast<TCodeEditList*>(fHist)}) {
        list->SetEdit(this);
        list->SetPath(QString());
    }
    fScan->SetScanName(fScanName);
    fMast->SetMastName(fMastName);
    fHist->SetHistName(fHistName);
    SetMaxLength(0);
}

TKivoCodeEdit::~TKivoCodeEdit() = default;

void TKivoCodeEdit::Loaded()
{
    fPath = ExeDir();
    // In place of a fixed file at the root of drive C: the user's config folder.
    const QString talvec = TalvecFile();
    QDir().mkpath(QFileInfo(talvec).absolutePath());
    // A failure is logged by the profile functions, once; nothing else depends on it.
    WritePrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("PATH"), fPath, talvec);
    fScan->SetPath(fPath);
    fMast->SetPath(fPath);
    fHist->SetPath(fPath);
}

void TKivoCodeEdit::SetPath(const QString& Value)
{
    fPath = Value;
    fHist->SetPath(Value);
    fMast->SetPath(Value);
}

// A changed name also makes the history list forget that it is loaded, so the next AddHistory
// reads the new file first.
void TKivoCodeEdit::SetHistName(const QString& Value)
{
    fHistName = Value;
    fHist->SetHistName(Value);
}

void TKivoCodeEdit::SetMastName(const QString& Value)
{
    fMastName = Value;
    fMast->SetMastName(Value);
}

void TKivoCodeEdit::SetScanName(const QString& Value)
{
    fScanName = Value;
    fScan->SetScanName(Value);
}

void TKivoCodeEdit::SetHistData(const QString& Value)
{
    fHistData = Value;
    fHist->SetHistData(Value);
}

void TKivoCodeEdit::SetMastData(const QString& Value)
{
    fMastData = Value;
    fMast->SetMastData(Value);
}

void TKivoCodeEdit::SetScanData(const QString& Value)
{
    fScanData = Value;
    fScan->SetScanData(Value);
}

int TKivoCodeEdit::MaxHist() const
{
    return fHist->MaxHist();
}

void TKivoCodeEdit::SetMaxHist(int Value)
{
    fHist->SetMaxHist(Value);
}

// The lists only store the title and put it on the grid when they open, so a change shows at the
// next opening.
void TKivoCodeEdit::SetTitleCode(const QString& Value)
{
    fTitleCode = Value;
    fHist->SetTitleCode(Value);
    fMast->SetTitleCode(Value);
}

void TKivoCodeEdit::SetTitleName(const QString& Value)
{
    fTitleName = Value;
    fHist->SetTitleName(Value);
    fMast->SetTitleName(Value);
}

void TKivoCodeEdit::SetMaxLength(int Value)
{
    // Negative values become 0. The field keeps 0 so that Change can tell an unlimited box from a
    // full one, while the widget gets 32767.
    fMaxLength = qMax(0, Value);
    setMaxLength(fMaxLength == 0 ? 32767 : fMaxLength);
}

QPoint TKivoCodeEdit::PopupPlace() const
{
    return mapToGlobal(QPoint(0, height())) - QPoint(2, 2);
}

bool TKivoCodeEdit::CanFocus() const
{
    return isVisible() && isEnabled();
}

void TKivoCodeEdit::RaiseSelectCode(const QString& Code, const QString& Name)
{
    if (OnSelectCode)
        OnSelectCode(this, Code, Name);
}

void TKivoCodeEdit::ShowHistory()
{
    // No load is needed here: showing the popup runs TCodeEditList::showEvent, which calls Load.
    fHist->MoveTo(PopupPlace());
    fHist->ShowActivated();
    fHist->ve_Hist->setFocus();
}

void TKivoCodeEdit::ShowMaster()
{
    fMast->MoveTo(PopupPlace());
    fMast->ShowActivated();
    fMast->ve_Mast->setFocus();
}

void TKivoCodeEdit::ShowScan()
{
    // Shown without activation so that the keyboard stays with the box and typing goes on.
    if (!fScan->Visible())
        fScan->ShowNoActivate();
    fScan->MoveTo(PopupPlace());
}

void TKivoCodeEdit::LoadData()
{
    if (fListType == TCodeEditListType::ctHistory)
        fHist->LoadHistory();
    else
        fMast->LoadMaster();
}

void TKivoCodeEdit::SetTopCode()
{
    if (fListType == TCodeEditListType::ctHistory)
        fHist->SetTopCode();
    else
        fMast->SetTopCode();
}

// Steps through the rows already in the list and loads nothing; with no rows the box stays as it
// is.
void TKivoCodeEdit::NextCode()
{
    if (fListType == TCodeEditListType::ctHistory)
        fHist->NextCode();
    else
        fMast->NextCode();
}

void TKivoCodeEdit::PrevCode()
{
    if (fListType == TCodeEditListType::ctHistory)
        fHist->PrevCode();
    else
        fMast->PrevCode();
}

bool TKivoCodeEdit::AddHistory(const QString& Code, const QString& Name)
{
    return fHist->AddHistory(Code, Name);
}

void TKivoCodeEdit::SelectCode(const QString& Code, const QString& Name)
{
    setText(Code.trimmed());
    fCodeName = Name;
    // The history is updated before the event, so a handler sees the new state; a failed save does
    // not hold the event back.
    if (fListType == TCodeEditListType::ctHistory)
        AddHistory(Code, Name);
    RaiseSelectCode(Code, Name);
}

void TKivoCodeEdit::Change()
{
    ButtonEdit::Change();
    const QString s = text().trimmed();
    if (fActiveScan && !s.isEmpty() && !EditStartsWithDigit(s)) {
        // A parked list still counts as visible but stands at a negative left, so it has to be
        // brought back as well.
        if (!fScan->Visible() || fScan->Left() < 0)
            ShowScan();
        fScan->Search(s);
    }
    // The trimmed text is measured: with a limit of 6, "005930" ends the entry, but "00593" and a
    // space do not. Selecting everything lets the next typed key replace the code.
    if (fMaxLength != 0 && fMaxLength == s.size()) {
        fScan->HidePopup();
        if (CanFocus())
            selectAll();
        if (OnMaxEnd)
            OnMaxEnd(this, s);
    }
}

void TKivoCodeEdit::KeyUp(int& Key, Qt::KeyboardModifiers Shift)
{
    ButtonEdit::KeyUp(Key, Shift);
    if (!fActiveScan || !fScan->Visible())
        return;
    KeyValueGrid* grid = fScan->ve_Scan;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        fScan->GetSelectCode();
        break;
    case Qt::Key_Up: {
        const int row = qMax(grid->SelectedIndex(), 0);
        if (row > 0)
            grid->SetSelectedIndex(row - 1);
        Key = 0;
        break;
    }
    case Qt::Key_Down: {
        // No selection, a negative index, counts as row 0, so the first Down goes to row 1 when
        // there is one. Key is zeroed even at the end of the list, to mark it as used.
        const int row = qMax(grid->SelectedIndex(), 0);
        if (row < grid->Count() - 1)
            grid->SetSelectedIndex(row + 1);
        Key = 0;
        break;
    }
    default:
        break;
    }
}

void TKivoCodeEdit::ButtonClick()
{
    ButtonEdit::ButtonClick();
    if (fListType == TCodeEditListType::ctHistory)
        ShowHistory();
    else
        ShowMaster();
}

}  // namespace kivo
