#pragma once
// TfrmStockCodeHelp: the dialog in which the user picks a stock or a sector
// index from the four stock and sector tables of the shared-memory area. The
// code help component (UKivoCodeHelp) creates it for one pick, hands it the
// tables, shows it modally and reads Code and CodeName after it closes.
//
// The user narrows the list by market in the tree, types a code or the start
// of a name into the search box, or types the initial consonants of a Korean
// name with the buttons on the right ("ㄱㅅ" finds the first name whose
// syllables begin with ㄱ and ㅅ). Both lists are sorted by the user's locale,
// case-insensitive, and searched with the very same comparison, so a search
// lands where the sorted list has its row.
//
// User-interface thread only; the tables are read without lock when a market
// is shown.

#include "controls/code/Utype_global.h"

#include <QCollator>
#include <QDialog>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivo {

class KeyValueGrid;

// The comparison of the picker's lists: the user's locale (QLocale's
// default), case-insensitive.
QCollator PickerCollator();

class TfrmStockCodeHelp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmStockCodeHelp(QWidget* parent = nullptr);
    ~TfrmStockCodeHelp() override;

    // The tables "KSPCODE", "KDQCODE", "KSPUPCODE" and "KDQUPCODE"; null views
    // when absent.
    TStkCodeTable KSP_INFO, KDQ_INFO, KSPUP_INFO, KDQUP_INFO;

    // Left at 0 by the picker.
    int Market = 0;
    // The result; empty until a choice is made.
    QString Code;
    QString CodeName;

    // Fills the lists and the grid for a market: 0 both stock tables, 1
    // "KSPCODE", 2 "KDQCODE", 3 both sector tables, 4 "KSPUPCODE", 5
    // "KDQUPCODE"; any other value shows nothing.
    void ShowCode(int AMarket);
    // Takes the selected row as the result.
    void SelectCode();

    // 0 while the grid shows the code list, 1 while it shows the name list.
    int ListMode() const { return fMode; }
    // The lines "key=value" of the code list and of the name list.
    QStringList CodeLines() const;
    QStringList NameLines() const;

    // Controls, by their design names.
    QLineEdit* edt_Search;
    QPushButton* btn_Find;
    QPushButton* BitBtn2;
    QLabel* pan_Header;
    QTreeWidget* tv_Market;
    QPushButton* btn_Stock;
    QPushButton* btn_Upjong;
    QPushButton* btn_ELW;
    KeyValueGrid* ve_Code;
    QList<QPushButton*> btn_Consonants;  // ㄱ .. ㅎ, then ㄲ ㄸ ㅃ ㅆ ㅉ
    QPushButton* btn_English;
    QPushButton* btn_Ok;
    QPushButton* btn_Cancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // A list of "key=value" lines kept as its two columns.
    struct Lines {
        QStringList keys;
        QStringList values;
        void clear()
        {
            keys.clear();
            values.clear();
        }
    };

    void Toggle(bool upjong);
    void TreeChanged(QTreeWidgetItem* node);
    void SearchChanged(const QString& text);
    void ShowList(int mode);
    void EnglishClick();
    void Choose();
    static void SortLines(Lines& lines, const QCollator& collator);

    Lines fCodeList;  // code=name
    Lines fNameList;  // name=code
    int fMode = 0;
    int fShownMode = -1;  // the list the grid holds; -1 for none
    QCollator fCollator;
};

}  // namespace kivo
