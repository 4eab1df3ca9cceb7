/*
 * Runs the futures and options picker beside a control and passes its outcome on in one of two
 * forms. Both CodeHelp overloads go through Pick, which repeats the table lookup until it succeeds
 * and returns the closed dialog still alive. The caller then reads the record or the code box
 * before the dialog is freed.
 */
#include "controls/code/UKivoCodeMaster.h"

#include "controls/code/PickerPlace.h"
#include "controls/code/UKivoCodeEdit.h"
#include "controls/code/UKivoFutOptCodeHelp.h"
#include "platform/win32/CodePage.h"

#include <QLineEdit>
#include <QWidget>

#include <cstring>

namespace kivo {

TKivoCodeMaster::TKivoCodeMaster(QObject* AOwner) : TKivoComponent(AOwner) {}

TKivoCodeMaster::~TKivoCodeMaster() = default;

void TKivoCodeMaster::SetShMem(TKivoShMem* Value)
{
    if (fShMem != Value)
        fShMem = Value;
}

TKivoCodeEdit* TKivoCodeMaster::CodeEdit() const
{
    // The cast holds because SetCodeEdit, the one place that stores this pointer, takes a
    // TKivoCodeEdit.
    return static_cast<TKivoCodeEdit*>(fCodeEdit.data());
}

void TKivoCodeMaster::SetCodeEdit(TKivoCodeEdit* Value)
{
    fCodeEdit = Value;
}

void TKivoCodeMaster::AutoStart()
{
    // The tables are looked up at the first pick.
    TKivoComponent::AutoStart();
}

bool TKivoCodeMaster::Initialize()
{
    if (!fShMem)
        return false;
    fFut = TFutCodeTable::Find(fShMem);
    fOpt = TOptCodeTable::Find(fShMem);
    fInitialized = !fFut.IsNull() && !fOpt.IsNull();
    return fInitialized;
}

std::unique_ptr<TfrmFutOptCodeHelp> TKivoCodeMaster::Pick(QWidget* Control)
{
    if (!fInitialized)
        Initialize();
    auto picker = std::make_unique<TfrmFutOptCodeHelp>(Control ? Control->window() : nullptr);
    PlacePicker(picker.get(), Control);
    picker->FUT_INFO = fFut;
    picker->OPT_INFO = fOpt;
    picker->exec();
    return picker;
}

QString TKivoCodeMaster::CodeHelp(QWidget* Control)
{
    const auto picker = Pick(Control);
    const TCODE_HELP& r = picker->CODE_HELP;
    if (TKivoCodeEdit* edit = CodeEdit()) {
        const QString code = FromAnsiZ(r.Code.Code, qsizetype(sizeof r.Code.Code));
        // A blank first character marks a record without a choice, so the box keeps its code when
        // the user cancels.
        if (!code.isEmpty() && !code.startsWith(u' '))
            edit->SelectCode(code, FromAnsiZ(r.Code.Name, qsizetype(sizeof r.Code.Name)));
    }
    return picker->edt_Code->text();
}

bool TKivoCodeMaster::CodeHelp(QWidget* Control, TCODE_HELP& Result)
{
    const auto picker = Pick(Control);
    // Copied on a cancel too, so the caller's record is then overwritten with blanks.
    std::memcpy(&Result, &picker->CODE_HELP, sizeof Result);
    return Result.Code.Code[0] != ' ';
}

}  // namespace kivo
