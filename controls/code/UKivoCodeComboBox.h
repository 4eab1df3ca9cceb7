#pragma once
// TKivoCodeComboBox: an instrument code entry box that host screens place on
// their forms. The user types a code, or types the start of a name and picks
// the code from the name-search popup (TfrmCodeComboBoxMast), or presses the
// button and picks from the list popup (TfrmCodeComboBoxList), which shows the
// recently used codes (history mode, a small file per box) or a list the host
// filled (master mode). The account selector is built on it.
//
// History file: Path + History + ".HIS" (Path used as it stands, so it ends in
// a separator); code page 949, CR LF, one "code;name" line per entry, newest
// first. A missing file is an empty history. File failures are results and a
// log line; a failed write leaves the old file whole.
//
// User-interface thread only.

#include "platform/widgets/ButtonEdit.h"

#include <QFont>
#include <QString>

#include <functional>

namespace kivo {

class TfrmCodeComboBoxMast;
class TfrmCodeComboBoxList;

enum TCodeListType { ctHistory = 0, ctMaster = 1 };

using TOnSelectCode = std::function<void(QObject* Sender, const QString& Code, const QString& CodeName)>;
using TMaxEndEvent = std::function<void(QObject* Sender, const QString& Value)>;

class TKivoCodeComboBox : public ButtonEdit {
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString Path READ Path WRITE SetPath)
    Q_PROPERTY(QString History READ History WRITE SetHistory)
    Q_PROPERTY(int MaxHistory READ MaxHistory WRITE SetMaxHistory)
    Q_PROPERTY(QFont ListFont READ ListFont WRITE SetListFont)
    Q_PROPERTY(int ListHeight READ ListHeight WRITE SetListHeight)
    Q_PROPERTY(int ListWidth READ ListWidth WRITE SetListWidth)
    Q_PROPERTY(QString ListCode READ ListCode WRITE SetListCode)
    Q_PROPERTY(QString ListCodeName READ ListCodeName WRITE SetListCodeName)
    Q_PROPERTY(bool MastActive READ MastActive WRITE SetMastActive)

public:
    explicit TKivoCodeComboBox(QWidget* AOwner = nullptr);
    ~TKivoCodeComboBox() override;

    // Characters at which the box reports a complete code; 0 switches the
    // check off (and with it OnChange). The edit's own limit stays unlimited.
    int MaxLength() const { return fMaxLength; }
    void SetMaxLength(int Value) { fMaxLength = Value; }
    QString Path() const { return fPath; }
    void SetPath(const QString& Value);
    QString History() const { return fHistory; }
    void SetHistory(const QString& Value);
    int MaxHistory() const { return fMaxHistory; }
    void SetMaxHistory(int Value);
    TCodeListType ListType() const { return fListType; }
    void SetListType(TCodeListType Value);
    QFont ListFont() const { return fListFont; }
    void SetListFont(const QFont& Value) { fListFont = Value; }
    int ListHeight() const { return fListHeight; }
    void SetListHeight(int Value) { fListHeight = Value; }
    int ListWidth() const { return fListWidth; }
    void SetListWidth(int Value) { fListWidth = Value; }
    QString ListCode() const { return fListCode; }
    void SetListCode(const QString& Value) { fListCode = Value; }
    QString ListCodeName() const { return fListCodeName; }
    void SetListCodeName(const QString& Value) { fListCodeName = Value; }
    bool MastActive() const { return fMastActive; }
    void SetMastActive(bool Value) { fMastActive = Value; }

    TfrmCodeComboBoxList* CodeList() const { return fCodeList; }
    TfrmCodeComboBoxMast* MastList() const { return fMastList; }

    TMaxEndEvent OnMaxEnd;
    TOnSelectCode OnSelectCode;

    // Opens the list popup under the box (also the button).
    void ShowCodeList();
    void ShowMastList();
    void HideMastList();
    bool LoadHistory();
    void LoadMaster();
    // Loads the list of the current ListType and takes its first entry.
    void SetTopCode();
    // Records an entry in the history file; false (and a log line) when the
    // file could not be read or written.
    bool AddHistory(const QString& Code, const QString& CodeName);
    // Appends an entry to the list popup's master list (no file).
    void AddMaster(const QString& Code, const QString& CodeName);

    // Where both popups open: the box's bottom-left corner on the screen,
    // 2 pixels left and up.
    QPoint PopupPlace() const;
    // Visible and enabled: the edit packs' CanFocus.
    bool CanFocus() const;

protected:
    void Change() override;
    void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override;
    void ButtonClick() override;

private:
    int fMaxLength = 8;
    QString fPath = QStringLiteral("./");
    QString fHistory = QStringLiteral("K200");
    int fMaxHistory = 40;
    TCodeListType fListType = ctHistory;
    QFont fListFont;
    int fListHeight = 100;
    int fListWidth = 200;
    QString fListCode = QStringLiteral("종목코드");
    QString fListCodeName = QStringLiteral("종목명");
    bool fMastActive = false;
    TfrmCodeComboBoxMast* fMastList = nullptr;
    TfrmCodeComboBoxList* fCodeList = nullptr;
};

}  // namespace kivo
