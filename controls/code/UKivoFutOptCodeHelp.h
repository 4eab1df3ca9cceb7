#pragma once
// TfrmFutOptCodeHelp: the dialog in which the user picks a KOSPI 200 futures
// month, a futures spread or an option from the tables "FUTCODE" and
// "OPTCODE". The code help and code master components (UKivoCodeHelp,
// UKivoCodeMaster) create it for one pick, hand it the two tables, show it
// modally and read the result record CODE_HELP afterwards.
//
// Options are a matrix of seven strike rows from a top row, four months of
// calls left of the strikes and four months of puts right of them, month 0
// next to the strikes on both sides. The result carries the chosen slot
// whole (its prices and dates included) with the code and name written over
// it; a result whose first code byte is a blank means nothing was chosen.
//
// The tables are filled in after the dialog has appeared (a queued call of
// Initialize, posted at each show). User-interface thread only; the tables
// are read without lock at the opening and at each scroll.

#include "controls/code/Utype_global.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kivo {

// Caption of a futures or spread code: "2015년03월" for a futures code ("1"
// first) with K and 3 as its fourth and fifth characters, "1603-1606" for a
// spread with K, 3, K and 6 in positions four to seven. A code too short for
// its form, or with a year character outside A to Z or a month character
// outside 1 to 9 and A to C, is captioned with the code itself.
QString FutureCodeToName(const QByteArray& Code);

class TfrmFutOptCodeHelp : public QDialog {
    Q_OBJECT

public:
    // The platform's first user message number plus 1000, posted to the
    // dialog at its show: here a queued call.
    static constexpr int WM_FORMLOAD = 1024 + 1000;
    // Rows the matrix shows, cells per block.
    static constexpr int kRows = 7;
    static constexpr int kCells = 28;

    explicit TfrmFutOptCodeHelp(QWidget* parent = nullptr);
    ~TfrmFutOptCodeHelp() override;

    TFutCodeTable FUT_INFO;
    TOptCodeTable OPT_INFO;
    // The result record, 128 bytes; blanks from the show until a choice.
    TCODE_HELP CODE_HELP;

    // Fills the futures and spread buttons and draws the matrix from the
    // at-the-money row.
    void Initialize();
    // Redraws the matrix from the current top row.
    void ChangeOption();

    // Index of the strike row shown at the top; -1 until placed.
    int TopRow() const { return fTop; }
    // Number of Initialize runs (a test sees the queued call land).
    int InitializeCount() const { return fInitCount; }

    // Futures and spread buttons in the order Initialize fills them:
    // btn_fut01..04, btn_spd02..04.
    QList<QPushButton*> FutureButtons() const;
    // Cell i of a block; its slot (row, month) or (-1, -1) without one.
    struct Slot {
        int row = -1;
        int month = -1;
    };
    Slot CallSlot(int cell) const { return fCallSlots[cell]; }
    Slot PutSlot(int cell) const { return fPutSlots[cell]; }

    // Controls, by their design names.
    QPushButton* btn_fut01;
    QPushButton* btn_fut02;
    QPushButton* btn_fut03;
    QPushButton* btn_fut04;
    QPushButton* btn_spd01;
    QPushButton* btn_spd02;
    QPushButton* btn_spd03;
    QPushButton* btn_spd04;
    QListWidget* lb_Base;
    QLabel* pan_call1;
    QLabel* pan_call2;
    QLabel* pan_call3;
    QLabel* pan_call4;
    QLabel* pan_put1;
    QLabel* pan_put2;
    QLabel* pan_put3;
    QLabel* pan_put4;
    QList<QToolButton*> bg_Call;
    QList<QToolButton*> bg_Put;
    QLabel* pan_exp[kRows];
    QPushButton* btn_Up;
    QPushButton* btn_Down;
    QCheckBox* cb_Close;
    QLineEdit* edt_Code;
    QPushButton* btn_Close;

protected:
    void showEvent(QShowEvent* e) override;

private slots:
    // The handler of the posted message: runs Initialize.
    void GetFormLoad();

private:
    void FutureClick(QPushButton* b);
    void CellClick(bool call, int cell);
    // The result: TR, then the slot whole, then Code and Name over it.
    void Choose(const TTR_DATA& tr, const TCODE_DATA& slot, const QString& hint);
    void UpClick();
    void DownClick();

    int fTop = -1;
    int fInitCount = 0;
    Slot fCallSlots[kCells];
    Slot fPutSlots[kCells];
};

}  // namespace kivo
