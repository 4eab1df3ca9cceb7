#pragma once
// TfrmCodeEditHist: the code edit box's history, rows "code=name" from
// HistData or, when that is empty, from the history file Path/HistName.HIS,
// newest first. Taking an entry moves it to the top; with "삭제 (선택종목)"
// ticked a click deletes the entry instead. A full history holds MaxHist - 1
// entries. Saves go through the lossless save: a failed write is a false
// result and a log line, and the old file stays whole.
//
// User-interface thread only.

#include "controls/code/UKivoCodeEditList.h"

class QCheckBox;

namespace kivo {

class TfrmCodeEditHist : public TCodeEditList {
    Q_OBJECT

public:
    explicit TfrmCodeEditHist(QWidget* AOwner = nullptr);
    ~TfrmCodeEditHist() override;

    void SetPath(const QString& Value) override;
    QString HistName() const { return fHistName; }
    void SetHistName(const QString& Value);
    QString HistData() const { return fHistData; }
    void SetHistData(const QString& Value);
    int MaxHist() const { return fMaxHist; }
    void SetMaxHist(int Value) { fMaxHist = Value; }
    QString HistoryFile() const { return FileName(fHistName, QStringLiteral(".HIS")); }

    void LoadHistory();
    bool AddHistory(const QString& Code, const QString& Name);
    void SetTopCode();
    void NextCode();
    void PrevCode();
    // A click on entry row, as the user makes it.
    void ClickEntry(int row);

    KeyValueGrid* ve_Hist = nullptr;
    QCheckBox* cb_Delete = nullptr;

protected:
    void Load() override { LoadHistory(); }

private:
    bool Save();
    void Take(int row);

    QString fHistName;
    QString fHistData;
    int fMaxHist = 40;
    // The grid holds what its source holds (set by a load).
    bool fLoaded = false;
};

}  // namespace kivo
