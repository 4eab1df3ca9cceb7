#pragma once
// TfrmCodeComboBoxList: the list popup of the code combo box. In history mode
// it lists the box's history file; in master mode the entries the host added
// with AddMaster, which it keeps for as long as it lives (no file is read).
// Created parked off-screen (left -3000); hidden, never freed, by its box.
//
// User-interface thread only.

#include "controls/code/UKivoCodeComboBox.h"
#include "platform/vcl/StringList.h"
#include "platform/widgets/PopupForm.h"

#include <QList>
#include <QPair>
#include <QPointer>

class QPushButton;

namespace kivo {

class ReportList;

class TfrmCodeComboBoxList : public PopupForm {
    Q_OBJECT

public:
    static constexpr int kParkedLeft = -3000;

    explicit TfrmCodeComboBoxList(QWidget* AOwner = nullptr);
    ~TfrmCodeComboBoxList() override;

    QString Path() const { return fPath; }
    void SetPath(const QString& Value) { fPath = Value; }
    QString History() const { return fHistory; }
    void SetHistory(const QString& Value) { fHistory = Value; }
    int MaxHistory() const { return fMaxHistory; }
    void SetMaxHistory(int Value) { fMaxHistory = Value; }
    TCodeListType ListType() const { return fListType; }
    void SetListType(TCodeListType Value) { fListType = Value; }
    TKivoCodeComboBox* CodeComboBox() const { return fCodeComboBox; }
    void SetCodeComboBox(TKivoCodeComboBox* Value) { fCodeComboBox = Value; }

    // Path + History + ".HIS".
    QString HistoryFile() const;
    // Lists the history file; false (and a log line) when it exists but
    // cannot be read. A missing file lists nothing.
    bool LoadHistory();
    // Lists the entries added with AddMaster.
    void LoadMaster();
    void SetTopCode();
    bool AddHistory(const QString& Code, const QString& CodeName);
    void AddMaster(const QString& Code, const QString& CodeName);
    // As tall as its rows need, whole rows only: every row when the screen
    // has room for them (minHeight at the least), else as many as it has
    // room for, the list scrolling; moved up where its bottom would stand
    // beyond the screen.
    void FitToRows(int minHeight);
    // The columns as wide as their texts and the popup as wide as its columns
    // (minWidth at the least), kept within the screen.
    void FitToColumns(int minWidth);
    // The history lines last loaded or saved.
    const TStringList& HistoryLines() const { return fLines; }

    ReportList* lv_CodeList = nullptr;
    QPushButton* btn_Close = nullptr;

private:
    void ItemClicked(int index);
    void TakeEntry(int index);
    // The history file's lines: true with none when it is missing.
    bool ReadLines(TStringList* lines) const;

    QString fPath;
    QString fHistory;
    int fMaxHistory = 40;
    TCodeListType fListType = ctHistory;
    QPointer<TKivoCodeComboBox> fCodeComboBox;
    TStringList fLines;
    QList<QPair<QString, QString>> fMaster;
};

}  // namespace kivo
