#pragma once
// TKivoCodeHelp: a non-visual component with which a host screen opens a code
// picker next to any control with one call. It finds the six code tables in
// the shared-memory area and opens the stock and sector picker (Market 0) or
// the futures and options picker (Market 1) modally beside the control,
// returning the chosen code and name.
//
//   help->SetShMem(shMem); help->SetMarket(0);
//   if (help->CodeHelp(edtCode)) edtCode->setText(help->Code());
//
// With AutoActive set the tables are looked up when the owner form first
// shows; a lookup that fails then (the area opens later) is repeated at every
// pick until all six tables are found. User-interface thread only; CodeHelp
// returns when the modal picker has closed.

#include "controls/code/Utype_global.h"
#include "net/UKivoComponent.h"
#include "net/UKivoShMem.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace kivo {

class TKivoCodeHelp : public TKivoComponent {
    Q_OBJECT
    Q_PROPERTY(int Market READ Market WRITE SetMarket)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(QString CodeName READ CodeName WRITE SetCodeName)
    Q_PROPERTY(QString SubCode READ SubCode WRITE SetSubCode)

public:
    explicit TKivoCodeHelp(QObject* AOwner = nullptr);
    ~TKivoCodeHelp() override;

    // The shared-memory component that holds the tables; cleared when it is
    // destroyed.
    TKivoShMem* ShMem() const { return fShMem; }
    void SetShMem(TKivoShMem* Value);
    // Which picker CodeHelp opens: 0 stocks and sectors, 1 futures and
    // options; any other value opens none.
    int Market() const { return fMarket; }
    void SetMarket(int Value) { fMarket = Value; }
    QString Code() const { return fCode; }
    void SetCode(const QString& Value) { fCode = Value; }
    QString CodeName() const { return fCodeName; }
    void SetCodeName(const QString& Value) { fCodeName = Value; }
    // Cleared by every CodeHelp, never filled.
    QString SubCode() const { return fSubCode; }
    void SetSubCode(const QString& Value) { fSubCode = Value; }

    // The tables; null views until found.
    const TFutCodeTable& FUT_CODE() const { return fFut; }
    const TOptCodeTable& OPT_CODE() const { return fOpt; }
    const TStkCodeTable& KSP_CODE() const { return fKsp; }
    const TStkCodeTable& KDQ_CODE() const { return fKdq; }
    const TStkCodeTable& KSPUP_CODE() const { return fKspUp; }
    const TStkCodeTable& KDQUP_CODE() const { return fKdqUp; }
    bool Initialized() const { return fInitialized; }

    // Looks the six tables up; true (and initialised) when all were found.
    // False without ShMem, leaving the initialised flag as it was.
    bool Initialize();
    // Opens the picker of Market beside Control, modally; true when a code
    // was chosen. Control may be null (the picker then opens where it is).
    bool CodeHelp(QWidget* Control);

    void AutoStart() override;

private:
    QPointer<TKivoShMem> fShMem;
    int fMarket = 0;
    QString fCode;
    QString fCodeName;
    QString fSubCode;
    TFutCodeTable fFut;
    TOptCodeTable fOpt;
    TStkCodeTable fKsp, fKdq, fKspUp, fKdqUp;
    bool fInitialized = false;
};

}  // namespace kivo
