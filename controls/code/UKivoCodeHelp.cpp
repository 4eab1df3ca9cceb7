/*
 * Looks up six code tables in shared memory and opens one of two modal pickers on them, depending
 * on the market number. The lookup is retried at each pick until it has succeeded once. After the
 * dialog closes, the code and name are copied out of it, and an empty code is reported as no
 * choice.
 */
#include "controls/code/UKivoCodeHelp.h"

#include "controls/code/PickerPlace.h"
#include "controls/code/UKivoFutOptCodeHelp.h"
#include "controls/code/UKivoStockCodeHelp.h"
#include "platform/win32/CodePage.h"

#include <QWidget>

#include <memory>

namespace kivo {

TKivoCodeHelp::TKivoCodeHelp(QObject* AOwner) : TKivoComponent(AOwner) {}

TKivoCodeHelp::~TKivoCodeHelp() = default;

void TKivoCodeHelp::SetShMem(TKivoShMem* Value)
{
    if (fShMem != Value)
        fShMem = Value;
}

void TKivoCodeHelp::AutoStart()
{
    TKivoComponent::AutoStart();
    Initialize();
}

bool TKivoCodeHelp::Initialize()
{
    if (!fShMem)
        return false;
    // All six are looked up afresh, so a retry also replaces views found earlier.
    fFut = TFutCodeTable::Find(fShMem);
    fOpt = TOptCodeTable::Find(fShMem);
    fKsp = TStkCodeTable::Find(fShMem, kKspCodeTable);
    fKdq = TStkCodeTable::Find(fShMem, kKdqCodeTable);
    fKspUp = TStkCodeTable::Find(fShMem, kKspUpCodeTable);
    fKdqUp = TStkCodeTable::Find(fShMem, kKdqUpCodeTable);
    fInitialized = !fFut.IsNull() && !fOpt.IsNull() && !fKsp.IsNull() && !fKdq.IsNull() && !fKspUp.IsNull() &&
                   !fKdqUp.IsNull();
    return fInitialized;
}

bool TKivoCodeHelp::CodeHelp(QWidget* Control)
{
    if (!fInitialized)
        Initialize();
    fCode.clear();
    fCodeName.clear();
    fSubCode.clear();
    QWidget* parent = Control ? Control->window() : nullptr;
    if (fMarket == 0) {
        auto picker = std::make_unique<TfrmStockCodeHelp>(parent);
        picker->KSP_INFO = fKsp;
        picker->KDQ_INFO = fKdq;
        picker->KSPUP_INFO = fKspUp;
        picker->KDQUP_INFO = fKdqUp;
        PlacePicker(picker.get(), Control);
        picker->exec();
        fCode = picker->Code.trimmed();
        fCodeName = picker->CodeName.trimmed();
        // The picker's market is kept for the next call: a picker that ends with 1 makes the next
        // CodeHelp open the futures and options picker.
        fMarket = picker->Market;
    } else if (fMarket == 1) {
        auto picker = std::make_unique<TfrmFutOptCodeHelp>(parent);
        picker->FUT_INFO = fFut;
        picker->OPT_INFO = fOpt;
        PlacePicker(picker.get(), Control);
        picker->exec();
        const TCODE_HELP& r = picker->CODE_HELP;
        // The picker's record is all blanks without a choice, which trims to an empty code and so
        // returns false.
        fCode = FromAnsiZ(r.Code.Code, qsizetype(sizeof r.Code.Code)).trimmed();
        fCodeName = FromAnsiZ(r.Code.Name, qsizetype(sizeof r.Code.Name)).trimmed();
    } else {
        return false;
    }
    return !fCode.isEmpty();
}

}  // namespace kivo
