#pragma once
// TKivoCodeMaster: a non-visual component that opens the futures and options
// picker next to a control and hands the choice to a code edit box, or gives
// the picker's whole result record to the caller.
//
//   master->SetShMem(shMem); master->SetCodeEdit(edtFuture);
//   master->CodeHelp(btnFind);            // the box gets the code
//   TCODE_HELP r;
//   if (master->CodeHelp(btnFind, r)) ... // r.Code.BasePrice and the rest
//
// The tables "FUTCODE" and "OPTCODE" are looked up at the first pick and at
// every later one until both are found. User-interface thread only; CodeHelp
// returns when the modal picker has closed.

#include "controls/code/Utype_global.h"
#include "net/UKivoComponent.h"
#include "net/UKivoShMem.h"

#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace kivo {

class TKivoCodeEdit;
class TfrmFutOptCodeHelp;

class TKivoCodeMaster : public TKivoComponent {
    Q_OBJECT

public:
    explicit TKivoCodeMaster(QObject* AOwner = nullptr);
    ~TKivoCodeMaster() override;

    // References cleared when the component or box is destroyed.
    TKivoShMem* ShMem() const { return fShMem; }
    void SetShMem(TKivoShMem* Value);
    TKivoCodeEdit* CodeEdit() const;
    void SetCodeEdit(TKivoCodeEdit* Value);

    const TFutCodeTable& FUT_CODE() const { return fFut; }
    const TOptCodeTable& OPT_CODE() const { return fOpt; }
    bool Initialized() const { return fInitialized; }

    // Looks "FUTCODE" and "OPTCODE" up; true when both were found. False
    // without ShMem, leaving the initialised flag as it was.
    bool Initialize();
    // Picks; a chosen code goes to CodeEdit (when set) through its
    // SelectCode. Returns the picker's code box text, "" when nothing was
    // chosen.
    QString CodeHelp(QWidget* Control);
    // Picks; the whole 128-byte result record into Result. True when a code
    // was chosen. CodeEdit is not touched.
    bool CodeHelp(QWidget* Control, TCODE_HELP& Result);

    void AutoStart() override;

private:
    // Steps 1 and 2 of a pick: the lookup when not initialised, then the
    // picker placed beside the control and shown modally.
    std::unique_ptr<TfrmFutOptCodeHelp> Pick(QWidget* Control);

    QPointer<TKivoShMem> fShMem;
    QPointer<QObject> fCodeEdit;
    TFutCodeTable fFut;
    TOptCodeTable fOpt;
    bool fInitialized = false;
};

}  // namespace kivo
