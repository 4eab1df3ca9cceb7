#pragma once
// TfrmCodeComboBoxMast: the name-search popup of the code combo box. A grid of
// names (column 0) and their codes (column 1), sorted by name; typing a name
// into the box selects the first row not less than the text (or, with an
// initial consonant in it, the first name it matches), and taking a row puts
// its code into the box. After a selection by code the popup is parked out of
// sight (left -9000) but still counts as showing.
//
// User-interface thread only.

#include "platform/vcl/StringList.h"
#include "platform/widgets/PopupForm.h"

#include <QPointer>
#include <QStringList>

class QPushButton;

namespace kivo {

class KeyValueGrid;
class TKivoCodeComboBox;

class TfrmCodeComboBoxMast : public PopupForm {
    Q_OBJECT

public:
    static constexpr int kParkedLeft = -9000;

    explicit TfrmCodeComboBoxMast(QWidget* AOwner = nullptr);
    ~TfrmCodeComboBoxMast() override;

    // The host's lists: CodeList gives the number of rows; line i of NameList
    // is the name of row i, and the code the host attached to that name is
    // line i of NameCodes. Assigning copies the lines.
    const TStringList& CodeList() const { return fCodeList; }
    void SetCodeList(const TStringList& Value) { fCodeList.Assign(Value); }
    const TStringList& NameList() const { return fNameList; }
    void SetNameList(const TStringList& Value) { fNameList.Assign(Value); }
    const QStringList& NameCodes() const { return fNameCodes; }
    void SetNameCodes(const QStringList& Value) { fNameCodes = Value; }
    // One name and its code: a line of each list.
    void AddName(const QString& Code, const QString& Name);

    TKivoCodeComboBox* CodeComboBox() const;
    void SetCodeComboBox(TKivoCodeComboBox* Value);

    // Fills the grid from the lists.
    void Initialize();
    void Search(const QString& Value);
    void GetSelectCode();

    KeyValueGrid* grd_Mast = nullptr;
    QPushButton* btn_Close = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TStringList fCodeList;
    TStringList fNameList;
    QStringList fNameCodes;
    QPointer<TKivoCodeComboBox> fCodeComboBox;
};

}  // namespace kivo
