/*
 * Works out which language file applies, keeps it parsed in memory and answers text and font
 * lookups from it. The path, language and registry settings feed TransCheck, which builds the file
 * name, decides whether translation is active and parses the file again when its name, time or
 * size differs. GetData and GetFont read that parsed copy and do not look at the disk, so
 * TransCheck must run before them, and again to pick up an edited file.
 */
#include "net/UKivoTransLangData.h"

#include "net/UKivoNVLog.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win32/ProfileFile.h"
#include "platform/win32/Registry.h"

#include <QDir>
#include <QFileInfo>

namespace kivo {

namespace {

const QString kRegKey = QStringLiteral("\\Software\\Kelvor\\HXTS\\Settings");
const QString kNoData = QStringLiteral("NODATA.TXT");
const QString kExt = QStringLiteral(".LNG");
// The longest value a lookup returns, as the profile reader's buffer allows.
constexpr qsizetype kMaxValue = 4093;

void ShowLog(const QString& text) { UKivoNVLog::KivoShowLog(text); }

// The language file is read as a profile file: one pair of enclosing quotes
// around a value is not part of it.
QString Unquote(const QString& v)
{
    // The length test keeps a lone quote character from counting as both its own opening and
    // closing quote. Only a matching pair is stripped: "abc" in double quotes gives abc, while a
    // double quote closed by a single one stays as it is.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

TTransLangData::TTransLangData(QObject* parent) : QObject(parent), fBaseLanguage(QStringLiteral("Korean")) {}

void TTransLangData::SetLangListStrings(const QStringList& Value)
{
    fLangList.Clear();
    fLangList.AddStrings(Value);
}

TTransLangData::~TTransLangData() = default;

// Writes the fields directly instead of through the setters, so the file is checked once, after
// path and language are both in place. The file name, active flag and parsed file are not copied;
// TransCheck derives them here.
void TTransLangData::Assign(const TTransLangData& Source)
{
    if (&Source == this)
        return;
    fDebug = Source.fDebug;
    fAutoTransUpdate = Source.fAutoTransUpdate;
    fTopic = Source.fTopic;
    fPath = Source.fPath;
    fLanguage = Source.fLanguage;
    fBaseLanguage = Source.fBaseLanguage;
    fLangList.Assign(Source.fLangList);
    TransCheck();
}

// Only the ends lose all kinds of white space; inside the text just the plain space goes, so a tab
// between words stays in the key. " Save  as " becomes "Saveas".
QString TTransLangData::RemoveSpaces(const QString& text)
{
    QString key = text.trimmed();
    key.remove(u' ');
    return key;
}

// Must yield the key RemoveSpaces would, plus folding and the end trim, or the two lookup paths of
// GetData would disagree. On false, key may hold part of the text and must not be used.
bool TTransLangData::LookupKey(const QString& text, QString& key)
{
    key.resize(0);
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).isSpace())
        ++b;
    while (e > b && text.at(e - 1).isSpace())
        --e;
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = text.at(i);
        if (c == u' ')
            continue;
        if (c.isSurrogate())
            return false;
        const char32_t folded = QChar::toCaseFolded(char32_t(c.unicode()));
        if (folded > 0xFFFF)
            return false;
        key.append(QChar(char16_t(folded)));
    }
    // What the file's reader trims as well (control characters at the ends).
    qsizetype lead = 0;
    qsizetype trail = key.size();
    while (lead < trail && key.at(lead).unicode() <= 0x20)
        ++lead;
    while (trail > lead && key.at(trail - 1).unicode() <= 0x20)
        --trail;
    if (lead > 0 || trail < key.size())
        key = key.sliced(lead, trail - lead);
    return true;
}

// Qt reports -1 for the point size of a font set in pixels, so that case is converted at 96 dots
// per inch: 16 pixels give 16 * 72 / 96 = 12 points. The result is 0 when no size is set.
int TTransLangData::FontSize(const QFont& font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF());
    if (font.pixelSize() > 0)
        return qRound(font.pixelSize() * 72.0 / 96.0);
    return 0;
}

bool TTransLangData::FillLangList(const QString& folder)
{
    // An empty path would make QDir stand for the working directory, which exists, so emptiness is
    // tested separately.
    const QDir dir(ToSlashes(folder));
    if (folder.isEmpty() || !dir.exists())
        return false;
    fLangList.Clear();
    fLangList.Add(fBaseLanguage);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (name.endsWith(kExt))  // exactly ".LNG": "english.lng" is not a language file
            fLangList.Add(name.left(name.indexOf(u'.')));
    return true;
}

// A folder that does not exist leaves the old path and language list in force.
void TTransLangData::SetPath(const QString& Value)
{
    if (Value == fPath)
        return;
    if (FillLangList(Value))
        fPath = Value;
    TransCheck();
}

// The name need not be in fLangList. Without a file for it, TransCheck turns fActive off and
// GetData hands back the source texts.
void TTransLangData::SetLanguage(const QString& Value)
{
    if (Value == fLanguage)
        return;
    fLanguage = Value;
    TransCheck();
}

void TTransLangData::TransCheck()
{
    // The language comes from the registry and names a file: it must stay a
    // plain name inside the language folder.
    if (IsPlainName(fLanguage)) {
        fFileName = JoinPath(fPath, fLanguage + kExt);
    } else {
        fFileName.clear();
        if (!fLanguage.isEmpty())
            ShowLog(QStringLiteral("TTransLangData::TransCheck: language name refused: ") + fLanguage);
    }
    const QFileInfo info(fFileName);
    fActive = !fFileName.isEmpty() && info.isFile();

    // Without a file, the null time and size -1 serve as its stamp, so repeated checks in that
    // state do not rebuild the empty cache.
    const QDateTime time = fActive ? info.lastModified() : QDateTime();
    const qint64 size = fActive ? info.size() : -1;
    if (!fCache || fCacheName != fFileName || fCacheTime != time || fCacheSize != size) {
        // The remembered font came from the previous contents and would otherwise outlive them.
        fLastFont.valid = false;
        fCache = std::make_unique<TMemIniFile>(fActive ? fFileName : QString());
        fCacheName = fFileName;
        fCacheTime = time;
        fCacheSize = size;
    }
    ShowLog(fFileName);
}

// Sets the fields directly so that one TransCheck at the end sees them all. If the key cannot be
// opened, the present settings stay.
void TTransLangData::LoadRegInfo()
{
    TRegistry reg;
    if (reg.OpenKey(kRegKey, false)) {
        fPath = JoinPath(ToSlashes(reg.ReadString(QStringLiteral("Path"))), QStringLiteral("LNG"));
        fLanguage = reg.ReadString(QStringLiteral("Active"));
        // Has to be read before FillLangList, which puts the base language first in the list.
        fBaseLanguage = reg.ReadString(QStringLiteral("BaseLanguage"));
        fDebug = reg.ValueExists(QStringLiteral("DebugTran"));
        if (!fPath.isEmpty())
            FillLangList(fPath);
    }
    TransCheck();
}

// Stores the two language names only; the path and the debug switch are read by LoadRegInfo but
// not written here.
void TTransLangData::SaveRegInfo()
{
    if (fBaseLanguage.isEmpty())
        fBaseLanguage = QStringLiteral("Korean");
    TRegistry reg;
    if (!reg.OpenKey(kRegKey, true))
        return;
    reg.WriteString(QStringLiteral("Active"), fLanguage);
    reg.WriteString(QStringLiteral("BaseLanguage"), fBaseLanguage);
}

QString TTransLangData::ReadString(const QString& sTopic, const QString& sItem, const QString& sDefault)
{
    QString result = sDefault;
    // One indexed lookup: a language file of many thousand keys must not
    // slow the translation of a screen.
    if (fCache && !sItem.isEmpty())
        if (QString value; fCache->ReadValue(sTopic, sItem, value))
            result = Unquote(value).left(kMaxValue);
    // The test compares values, so an entry whose text equals the default is noted as well, not
    // just a missing one.
    if (fDebug && result == sDefault)
        WriteString(sTopic, sItem);
    return result;
}

// Key and value are the same, ready for a translator to replace the value: "Save as" is written as
// Saveas=Saveas in the section sTopic. A blank text has no key and is skipped.
void TTransLangData::WriteString(const QString& sTopic, const QString& sItem)
{
    const QString key = RemoveSpaces(sItem);
    if (key.isEmpty())
        return;
    WritePrivateProfileString(sTopic, key, key, JoinPath(fPath, kNoData));
}

QString TTransLangData::GetData(const QString& sTopic, const QString& sItem)
{
    if (!fActive)
        return sItem;
    // A screen's texts are looked up by the hundred: the key is made in place,
    // without copies, unless debug mode collects the texts without translation.
    if (!fDebug && fCache && LookupKey(sItem, fKey)) {
        QString value;
        // A miss returns the text as passed in, spaces included, never the stripped key.
        if (fKey.isEmpty() || !fCache->ReadFoldedValue(sTopic, fKey, value))
            return sItem;
        return Unquote(value).left(kMaxValue);
    }
    return ReadString(sTopic, RemoveSpaces(sItem), sItem);
}

// With the topic "COMMON" the text is looked up in the section "COMMON_STRS".
QString TTransLangData::GetData(const QString& sItem) { return GetData(fTopic + QStringLiteral("_STRS"), sItem); }

// The entry is named by family and size, and its value has the same form: Arial.9=Tahoma.10 turns
// 9 point Arial into 10 point Tahoma. FontTrans changes only when true is returned, and then only
// in family and size.
bool TTransLangData::GetFont(const QString& sTopic, const QString& FontName, const QFont& FontDefault, QFont& FontTrans)
{
    const int defaultSize = FontSize(FontDefault);
    FontLookup& last = fLastFont;
    // Debug mode notes every missing font: it is looked up each time.
    if (fDebug || !last.valid || last.size != defaultSize || last.name != FontName || last.topic != sTopic) {
        last = FontLookup{};
        last.topic = sTopic;
        last.name = FontName;
        last.size = defaultSize;
        const QString value = ReadString(sTopic, FontName + u'.' + QString::number(defaultSize), QStringLiteral("NONE"));
        const QStringList parts = value.split(u'.');
        // The value must have exactly one dot; anything else counts as no entry.
        if (value != QStringLiteral("NONE") && parts.size() == 2) {
            bool ok = false;
            const int size = parts[1].trimmed().toInt(&ok);
            last.found = true;
            last.family = parts[0];
            // An unreadable, zero or negative size falls back to the default one: Tahoma.x for a 9
            // point font gives Tahoma at 9.
            last.pointSize = ok && size > 0 ? size : defaultSize;
        }
        // Set for misses too, so a font without an entry is not looked up again for every control.
        last.valid = true;
    }
    if (!last.found)
        return false;
    FontTrans.setFamily(last.family);
    // Qt requires a point size above zero, and defaultSize can be 0.
    if (last.pointSize > 0)
        FontTrans.setPointSize(last.pointSize);
    return true;
}

}  // namespace kivo
