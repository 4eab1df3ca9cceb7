/*
 * Keeps recently used codes in a grid and writes them back to a file when an entry is added or
 * deleted. fLoaded tells whether the grid reflects its source: the setters clear it when path,
 * name or data changes, LoadHistory sets it, and AddHistory loads first when it is clear.
 * SetTopCode, NextCode and PrevCode hand codes to the box without saving anything.
 */
#include "controls/code/UKivoCodeEditHist.h"

#include "controls/code/UKivoCodeEdit.h"
#include "platform/vcl/FileSave.h"
#include "platform/widgets/KeyValueGrid.h"
#include "platform/win32/CodePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kivo {

TfrmCodeEditHist::TfrmCodeEditHist(QWidget* AOwner) : TCodeEditList(AOwner)
{
    setObjectName(QStringLiteral("frmCodeEditHist"));
    ve_Hist = fGrid;
    ve_Hist->setObjectName(QStringLiteral("ve_Hist"));
    cb_Delete = new QCheckBox(QStringLiteral("삭제 (선택종목)"), pan_Back);
    cb_Delete->setObjectName(QStringLiteral("cb_Delete"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    row->addStretch(1);
    row->addWidget(cb_Delete);
    // The cast relies on TCodeEditList having given pan_Back a QVBoxLayout.
    static_cast<QVBoxLayout*>(pan_Back->layout())->addLayout(row);
    resize(205, 273);
    ve_Hist->SetColWidths(88, 109);
    connect(ve_Hist, &KeyValueGrid::RowClicked, this, [this](int r) { ClickEntry(r); });
}

TfrmCodeEditHist::~TfrmCodeEditHist() = default;

void TfrmCodeEditHist::SetPath(const QString& Value)
{
    if (Value != Path())
        fLoaded = false;
    TCodeEditList::SetPath(Value);
}

void TfrmCodeEditHist::SetHistName(const QString& Value)
{
    if (Value != fHistName)
        fLoaded = false;
    fHistName = Value;
}

void TfrmCodeEditHist::SetHistData(const QString& Value)
{
    if (Value != fHistData)
        fLoaded = false;
    fHistData = Value;
}

void TfrmCodeEditHist::LoadHistory()
{
    // Each load unticks the box, so an opened list starts by selecting, not deleting.
    cb_Delete->setChecked(false);
    ve_Hist->SetText(!fHistData.isEmpty() ? fHistData : LoadFromFile(HistoryFile()));
    fLoaded = true;
}

bool TfrmCodeEditHist::Save()
{
    const QString file = HistoryFile();
    QString error;
    if (!SaveFileLossless(file, ToAnsi(ve_Hist->Text()), &error)) {
        qWarning("TfrmCodeEditHist: cannot save the history %s: %s", qPrintable(file), qPrintable(error));
        return false;
    }
    return true;
}

bool TfrmCodeEditHist::AddHistory(const QString& Code, const QString& Name)
{
    // A list never loaded would replace the file's entries with this one line.
    if (!fLoaded)
        LoadHistory();
    const QString line = Code.trimmed() + u'=' + Name;
    // An entry already on top needs no save. The whole line is compared, so the same code under
    // another name stays as a second entry.
    if (ve_Hist->Count() > 0 && ve_Hist->Line(0) == line)
        return true;
    for (int i = 1; i < ve_Hist->Count(); ++i) {
        if (ve_Hist->Line(i) == line) {
            ve_Hist->DeleteRow(i);
            break;
        }
    }
    // With MaxHist 40, the 40th row makes 40 + 1 > 40 and the last one goes, leaving 39; a limit
    // of 0 or less drops nothing.
    ve_Hist->InsertLine(0, line);
    // The row count includes the title row: a full history holds MaxHist - 1.
    if (fMaxHist > 0 && ve_Hist->Count() + 1 > fMaxHist)
        ve_Hist->DeleteRow(ve_Hist->Count() - 1);
    return Save();
}

// Does not check row: the callers make sure of at least three rows first.
void TfrmCodeEditHist::Take(int row)
{
    TKivoCodeEdit* box = Edit();
    if (!box)
        return;
    box->setText(ve_Hist->Key(row).trimmed());
    box->RaiseSelectCode(ve_Hist->Key(row), ve_Hist->Value(row));
}

void TfrmCodeEditHist::ClickEntry(int row)
{
    if (row < 0 || row >= ve_Hist->Count())
        return;
    if (cb_Delete->isChecked()) {
        ve_Hist->DeleteRow(row);
        Save();
        return;
    }
    // Copies are taken because the row is deleted next. Deleting it here also covers a code stored
    // with spaces, which the trimmed line in AddHistory would not match.
    const QString code = ve_Hist->Key(row);
    const QString name = ve_Hist->Value(row);
    ve_Hist->DeleteRow(row);
    if (TKivoCodeEdit* box = Edit()) {
        box->setText(code.trimmed());
        box->RaiseSelectCode(code, name);
    }
    AddHistory(code, name);
    HidePopup();
}

void TfrmCodeEditHist::SetTopCode()
{
    // Reading the source again undoes any turning by NextCode.
    LoadHistory();
    TKivoCodeEdit* box = Edit();
    if (ve_Hist->Count() == 0 || !box)
        return;
    // The first entry's code as stored, not trimmed.
    box->setText(ve_Hist->Key(0));
    box->RaiseSelectCode(ve_Hist->Key(0), ve_Hist->Value(0));
}

void TfrmCodeEditHist::NextCode()
{
    if (ve_Hist->Count() < 3)
        return;
    // With rows A, B, C this sends B and then leaves B, C, A, so the next call sends C.
    Take(1);
    // The list turns by one; the file is not saved.
    const QString first = ve_Hist->Line(0);
    ve_Hist->DeleteRow(0);
    ve_Hist->AppendLine(first);
}

void TfrmCodeEditHist::PrevCode()
{
    if (ve_Hist->Count() < 3)
        return;
    Take(ve_Hist->Count() - 1);
}

}  // namespace kivo
