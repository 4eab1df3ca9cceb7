#pragma once
// TfrmCodeEditMast: the code edit box's master list, rows "code=name" from
// MastData or, when that is empty, from the master file Path/MastName.MST
// (never written). Hides when it loses the activation.
//
// User-interface thread only.

#include "controls/code/UKivoCodeEditList.h"

namespace kivo {

class TfrmCodeEditMast : public TCodeEditList {
    Q_OBJECT

public:
    explicit TfrmCodeEditMast(QWidget* AOwner = nullptr);
    ~TfrmCodeEditMast() override;

    QString MastName() const { return fMastName; }
    void SetMastName(const QString& Value) { fMastName = Value; }
    QString MastData() const { return fMastData; }
    void SetMastData(const QString& Value) { fMastData = Value; }
    QString MasterFile() const { return FileName(fMastName, QStringLiteral(".MST")); }

    void LoadMaster();
    void SetTopCode();
    void NextCode();
    // Stepping backwards is not offered in master mode.
    void PrevCode() {}

    KeyValueGrid* ve_Mast = nullptr;

protected:
    void Load() override { LoadMaster(); }

private:
    void Take(int row);
    QString fMastName;
    QString fMastData;
};

}  // namespace kivo
