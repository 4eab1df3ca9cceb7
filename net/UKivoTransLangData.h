#pragma once
// The translator's settings and lookups: the folder of the language files, the
// chosen and the base language, and the lookup of texts and fonts in the
// language file "<Path>/<Language>.LNG" (a profile file in the ANSI code page).
// In debug mode every text without a translation is collected in NODATA.TXT
// beside the language files.

#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/vcl/StringList.h"

#include <memory>

namespace kivo {

class TMemIniFile;

// The published settings are Qt properties of the same names.
class TTransLangData : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Debug READ Debug WRITE SetDebug)
    Q_PROPERTY(bool Active READ Active)
    Q_PROPERTY(bool AutoTransUpdate READ AutoTransUpdate WRITE SetAutoTransUpdate)
    Q_PROPERTY(QString Topic READ Topic WRITE SetTopic)
    Q_PROPERTY(QString Path READ Path WRITE SetPath)
    Q_PROPERTY(QString Language READ Language WRITE SetLanguage)
    Q_PROPERTY(QString BaseLanguage READ BaseLanguage WRITE SetBaseLanguage)
    Q_PROPERTY(QStringList LangList READ LangListStrings WRITE SetLangListStrings)

public:
    explicit TTransLangData(QObject* parent = nullptr);
    ~TTransLangData() override;
    TTransLangData(const TTransLangData&) = delete;
    TTransLangData& operator=(const TTransLangData&) = delete;

    // Copies the settings of Source and checks the language file again.
    void Assign(const TTransLangData& Source);

    bool Debug() const { return fDebug; }
    void SetDebug(bool Value) { fDebug = Value; }
    bool Active() const { return fActive; }
    bool AutoTransUpdate() const { return fAutoTransUpdate; }
    void SetAutoTransUpdate(bool Value) { fAutoTransUpdate = Value; }
    const QString& Topic() const { return fTopic; }
    void SetTopic(const QString& Value) { fTopic = Value; }
    const QString& Path() const { return fPath; }
    void SetPath(const QString& Value);
    const QString& Language() const { return fLanguage; }
    void SetLanguage(const QString& Value);
    const QString& BaseLanguage() const { return fBaseLanguage; }
    void SetBaseLanguage(const QString& Value) { fBaseLanguage = Value; }
    const TStringList& LangList() const { return fLangList; }
    QStringList LangListStrings() const { return fLangList.ToStringList(); }
    void SetLangListStrings(const QStringList& Value);
    // The language file of the last check; empty when the language cannot name one.
    const QString& FileName() const { return fFileName; }

    // Re-evaluates the language file and Active, and reloads the file when it changed.
    void TransCheck();
    void LoadRegInfo();
    void SaveRegInfo();

    QString ReadString(const QString& sTopic, const QString& sItem, const QString& sDefault);
    void WriteString(const QString& sTopic, const QString& sItem);
    QString GetData(const QString& sTopic, const QString& sItem);
    QString GetData(const QString& sItem);
    bool GetFont(const QString& sTopic, const QString& FontName, const QFont& FontDefault, QFont& FontTrans);

    // The key of a text: trimmed, every space removed.
    static QString RemoveSpaces(const QString& text);
    // The same, trimmed of blanks and case-folded as the language file's index
    // keeps its keys, into key (its room is kept from call to call). False when
    // the text needs the general path (characters outside the basic plane).
    static bool LookupKey(const QString& text, QString& key);
    // A font's size in points as the language file writes it.
    static int FontSize(const QFont& font);

private:
    // Base language, then the languages with a file in folder; false (list
    // untouched) when the folder does not exist.
    bool FillLangList(const QString& folder);

    bool fDebug = false;
    bool fActive = false;
    bool fAutoTransUpdate = true;
    QString fTopic;
    QString fPath;
    QString fFileName;
    QString fLanguage;
    QString fBaseLanguage;
    TStringList fLangList;

    // The last font looked up: a form's controls mostly share one, and it is
    // looked up once per file as read.
    struct FontLookup {
        bool valid = false;
        QString topic;
        QString name;
        int size = 0;
        bool found = false;
        QString family;
        int pointSize = 0;
    } fLastFont;
    QString fKey;  // room for lookup keys

    // The parsed language file and what it was read from.
    std::unique_ptr<TMemIniFile> fCache;
    QString fCacheName;
    QDateTime fCacheTime;
    qint64 fCacheSize = -1;
};

}  // namespace kivo
