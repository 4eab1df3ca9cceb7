#pragma once
// TKivoCodeEdit: the second instrument code entry box. Three popup lists of
// its own: a scan list for searching by name while typing (TfrmCodeEditScan),
// a master list of codes from a file or handed over as text (TfrmCodeEditMast)
// and a history of recently used codes kept in a file (TfrmCodeEditHist). The
// button opens the master or the history list by ListType, and the box can
// step through either.
//
// Files (code page 949, CR LF): Path + "/" + MastName + ".MST" (read only)
// and Path + "/" + HistName + ".HIS" (lines "code=name", newest first; lines
// with ';' read as well). Loaded() takes the running program's folder as Path
// and records it in TALVEC.INF in the user's configuration folder.
//
// User-interface thread only.

#include "platform/widgets/ButtonEdit.h"

#include <QPointer>
#include <QString>

#include <functional>

namespace kivo {

class TfrmCodeEditScan;
class TfrmCodeEditMast;
class TfrmCodeEditHist;

enum class TCodeEditListType { ctHistory = 0, ctMaster = 1 };
enum class TCodeFileType { cfFile = 0, cfMemory = 1 };

using TOnSelectCode = std::function<void(QObject* Sender, const QString& Code, const QString& CodeName)>;
using TOnMaxEnd = std::function<void(QObject* Sender, const QString& Value)>;

// The whole text of a file (code page 949) with every ';' made '='; "" when
// the file does not exist or cannot be read (then with a log line).
QString LoadFromFile(const QString& FileName);

// TALVEC.INF in the user's configuration folder, beside the registry file.
QString TalvecFile();

class TKivoCodeEdit : public ButtonEdit {
    Q_OBJECT
    Q_PROPERTY(bool ActiveScan READ ActiveScan WRITE SetActiveScan)
    Q_PROPERTY(QString Path READ Path WRITE SetPath)
    Q_PROPERTY(QString CodeName READ CodeName WRITE SetCodeName)
    Q_PROPERTY(QString HistName READ HistName WRITE SetHistName)
    Q_PROPERTY(QString MastName READ MastName WRITE SetMastName)
    Q_PROPERTY(QString ScanName READ ScanName WRITE SetScanName)
    Q_PROPERTY(int ListWidth READ ListWidth WRITE SetListWidth)
    Q_PROPERTY(int ListHeight READ ListHeight WRITE SetListHeight)
    Q_PROPERTY(QString HistData READ HistData WRITE SetHistData)
    Q_PROPERTY(QString MastData READ MastData WRITE SetMastData)
    Q_PROPERTY(QString ScanData READ ScanData WRITE SetScanData)
    Q_PROPERTY(int MaxHist READ MaxHist WRITE SetMaxHist)
    Q_PROPERTY(QString TitleCode READ TitleCode WRITE SetTitleCode)
    Q_PROPERTY(QString TitleName READ TitleName WRITE SetTitleName)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)

public:
    explicit TKivoCodeEdit(QWidget* AOwner = nullptr);
    ~TKivoCodeEdit() override;

    // After the box has been read from its form: Path becomes the folder of
    // the running program, written to TALVEC.INF, and copied into the lists.
    void Loaded();

    bool ActiveScan() const { return fActiveScan; }
    void SetActiveScan(bool Value) { fActiveScan = Value; }
    QString Path() const { return fPath; }
    void SetPath(const QString& Value);
    QString CodeName() const { return fCodeName; }
    void SetCodeName(const QString& Value) { fCodeName = Value; }
    QString HistName() const { return fHistName; }
    void SetHistName(const QString& Value);
    QString MastName() const { return fMastName; }
    void SetMastName(const QString& Value);
    QString ScanName() const { return fScanName; }
    void SetScanName(const QString& Value);
    TCodeEditListType ListType() const { return fListType; }
    void SetListType(TCodeEditListType Value) { fListType = Value; }
    int ListWidth() const { return fListWidth; }
    void SetListWidth(int Value) { fListWidth = Value; }
    int ListHeight() const { return fListHeight; }
    void SetListHeight(int Value) { fListHeight = Value; }
    TCodeFileType FileType() const { return fFileType; }
    void SetFileType(TCodeFileType Value) { fFileType = Value; }
    QString HistData() const { return fHistData; }
    void SetHistData(const QString& Value);
    QString MastData() const { return fMastData; }
    void SetMastData(const QString& Value);
    QString ScanData() const { return fScanData; }
    void SetScanData(const QString& Value);
    int MaxHist() const;
    void SetMaxHist(int Value);
    QString TitleCode() const { return fTitleCode; }
    void SetTitleCode(const QString& Value);
    QString TitleName() const { return fTitleName; }
    void SetTitleName(const QString& Value);
    // The edit's maximum length; 0 (unlimited) at creation.
    int MaxLength() const { return fMaxLength; }
    void SetMaxLength(int Value);

    TOnMaxEnd OnMaxEnd;
    TOnSelectCode OnSelectCode;

    TfrmCodeEditScan* ScanList() const { return fScan; }
    TfrmCodeEditMast* MastList() const { return fMast; }
    TfrmCodeEditHist* HistList() const { return fHist; }

    void ShowHistory();
    void ShowMaster();
    void ShowScan();
    void LoadData();
    void SetTopCode();
    void NextCode();
    void PrevCode();
    bool AddHistory(const QString& Code, const QString& Name);
    void SelectCode(const QString& Code, const QString& Name);

    // Where the lists open: the box's bottom-left corner on the screen, 2
    // pixels left and up.
    QPoint PopupPlace() const;
    bool CanFocus() const;
    // Raises OnSelectCode (the lists call it).
    void RaiseSelectCode(const QString& Code, const QString& Name);

protected:
    void Change() override;
    void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override;
    void ButtonClick() override;

private:
    bool fActiveScan = false;
    QString fPath;
    QString fCodeName;
    QString fHistName = QStringLiteral("CODE");
    QString fMastName = QStringLiteral("CODE");
    QString fScanName = QStringLiteral("CODE");
    TCodeEditListType fListType = TCodeEditListType::ctHistory;
    int fListWidth = 200;
    int fListHeight = 300;
    TCodeFileType fFileType = TCodeFileType::cfFile;
    QString fHistData;
    QString fMastData;
    QString fScanData;
    QString fTitleCode;
    QString fTitleName;
    int fMaxLength = 0;
    TfrmCodeEditScan* fScan = nullptr;
    TfrmCodeEditMast* fMast = nullptr;
    TfrmCodeEditHist* fHist = nullptr;
};

}  // namespace kivo
