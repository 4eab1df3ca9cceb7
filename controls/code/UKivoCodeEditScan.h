#pragma once
// TfrmCodeEditScan: the code edit box's scan list, searched by name while the
// user types. Rows "name=code" from ScanData (no file is read), sorted by name.
// It stays up when it loses the activation: a selection or a complete code
// hides it.
//
// User-interface thread only.

#include "controls/code/UKivoCodeEditList.h"

namespace kivo {

class TfrmCodeEditScan : public TCodeEditList {
    Q_OBJECT

public:
    explicit TfrmCodeEditScan(QWidget* AOwner = nullptr);
    ~TfrmCodeEditScan() override;

    QString ScanName() const { return fScanName; }
    void SetScanName(const QString& Value) { fScanName = Value; }
    QString ScanData() const { return fScanData; }
    void SetScanData(const QString& Value) { fScanData = Value; }

    void LoadScan();
    void Search(const QString& Value);
    void GetSelectCode();

    KeyValueGrid* ve_Scan = nullptr;

protected:
    void Load() override { LoadScan(); }
    void SetGridTitles() override;

private:
    QString fScanName;
    QString fScanData;
};

}  // namespace kivo
