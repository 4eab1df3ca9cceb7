/*
 * Keeps property values of a window in two forms, original and translated, and writes either form
 * back into the live objects. A list's Add creates an item and gives it a topic and language data;
 * Setup then records the property's dotted path and its default value. Translate looks the default
 * up in the language data, TransUpdate writes the result, and TransRollBack writes the default
 * again. Both writes go through WriteProp, which resolves the path from the parent widget. Setup
 * of a text item can delete the item, so a caller must not touch it afterwards without checking
 * that it is still in its list.
 */
#include "net/UKivoTransControl.h"

#include "net/UKivoTransLangData.h"
#include "platform/vcl/Frame.h"
#include "net/UKivoClassProp.h"
#include "platform/win32/CodePage.h"


namespace kivo {

// ---------------------------------------------------------------- TWideStrings

void TWideStrings::Assign(const TWideStrings& Source)
{
    // Clear below would empty the source before it is copied.
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Add(Source.Get(i));
}

// The step depends on the current capacity: from empty it runs 4, 8, 12, 28, 44, 60, 76, then 95
// (76 plus a quarter). FList is resized to the full capacity, so slots from FCount on are spare
// and not lines.
void TWideStrings::Grow()
{
    int delta = 4;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    FCapacity += delta;
    FList.resize(FCapacity);
}

int TWideStrings::Add(const QString& S)
{
    if (FCount == FCapacity)
        Grow();
    FList[FCount] = S;
    return FCount++;
}

QString TWideStrings::Get(int Index) const
{
    // An index out of range reads as an empty string, which a caller cannot tell from a blank
    // line.
    if (Index < 0 || Index >= FCount)
        return {};
    return FList[Index];
}

void TWideStrings::Clear()
{
    // The capacity must drop to 0 together with the list: Add grows only when FCount equals
    // FCapacity, and would otherwise write into an empty list.
    FList.clear();
    FCount = 0;
    FCapacity = 0;
}

// Every line gets a CRLF, the last one too, so the text is empty only when there are no lines; a
// single blank line gives "\r\n".
QString TWideStrings::GetTextStr() const
{
    QString text;
    for (int i = 0; i < FCount; ++i) {
        text += FList[i];
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Breaks at CR, LF, CRLF, U+2028 and U+2029. "a\r\n\r\nb" gives "a", "" and "b", while a break at
// the very end adds no blank line.
void TWideStrings::SetTextStr(const QString& Value)
{
    Clear();
    const QChar* p = Value.constData();
    const QChar* const end = p + Value.size();
    while (p < end) {
        const QChar* start = p;
        while (p < end && *p != u'\r' && *p != u'\n' && *p != QChar(0x2028) && *p != QChar(0x2029))
            ++p;
        Add(QString(start, p - start));
        if (p < end) {
            if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
                ++p;
            ++p;
        }
    }
}

QStringList TWideStrings::ToStringList() const
{
    QStringList lines;
    lines.reserve(FCount);
    for (int i = 0; i < FCount; ++i)
        lines << FList[i];
    return lines;
}

// ------------------------------------------------------------ TTransItemObject

TTransItemObject::TTransItemObject(TTransListObject* Collection) : TCollectionItem(Collection) {}

TTransItemObject::~TTransItemObject() = default;

bool TTransItemObject::Assign(const QObject* Source)
{
    const auto* src = dynamic_cast<const TTransItemObject*>(Source);
    if (!src)
        return TCollectionItem::Assign(Source);
    fActive = src->fActive;
    fParent = src->fParent;
    fTransed = src->fTransed;
    fTopic = src->fTopic;
    fHierarchy = src->fHierarchy;
    fParentObject = src->fParentObject;
    fpTyInfo = src->fpTyInfo;
    fpPrInfo = src->fpPrInfo;
    fPropName = src->fPropName;
    fTypeName = src->fTypeName;
    fTypeKind = src->fTypeKind;
    fLangData = src->fLangData;
    return true;
}

void TTransItemObject::SetParent(QWidget* Value)
{
    // The cached object was reached from the old widget, so another parent forces a new walk of
    // the path.
    if (fParent != Value)
        fParentObject = nullptr;
    fParent = Value;
}

void TTransItemObject::SetHierarchy(const QString& Value)
{
    if (fHierarchy != Value)
        fParentObject = nullptr;
    fHierarchy = Value;
}

// The object parameter is unused here; the derived Setup methods read the default value from it.
void TTransItemObject::Setup(const QString& Hierarchy, QObject*, const TPropInfo& pPropInfo)
{
    SetHierarchy(Hierarchy);
    fpPrInfo = pPropInfo;
    fpTyInfo = pPropInfo.Type;
    fPropName = pPropInfo.Name;
    fTypeKind = pPropInfo.Type.Kind;
    fTypeName = pPropInfo.Type.Name;
}

// True when a byte can start a double-byte character. Plain ASCII such as "OK" gives false, which
// is how text items decide that a string is not worth keeping.
bool TTransItemObject::CheckStr(const QByteArray& sData)
{
    for (const char c : sData)
        if (IsLeadByte(static_cast<unsigned char>(c)))
            return true;
    return false;
}

bool TTransItemObject::CheckStr(const QString& sData) { return CheckStr(ToAnsi(sData)); }

QObject* TTransItemObject::StepInto(QObject* Current, const QString& Part)
{
    if (!Current)
        return nullptr;
    // A frame owns the controls inside it; the frame's own object properties
    // are recorded under its path as well, so they are looked for next.
    if (qobject_cast<TFrame*>(Current)) {
        if (QObject* owned = FindOwnedComponent(Current, Part))
            return owned;
    }
    // "Items[3]" has its brackets at 5 and 7, so the text between them gives index 3. A part
    // without both brackets, or with no number between them, ends the walk with null.
    if (Part.startsWith(QStringLiteral("Items"))) {
        const qsizetype open = Part.indexOf(u'[');
        const qsizetype close = Part.indexOf(u']', open + 1);
        if (open < 0 || close < 0)
            return nullptr;
        bool ok = false;
        const int index = Part.mid(open + 1, close - open - 1).toInt(&ok);
        return ok ? PropCollectionItem(Current, index) : nullptr;
    }
    const TPropInfo prop = GetPropInfo(Current, Part);
    return prop.IsValid() ? prop.GetObject(Current) : nullptr;
}

// Walks the path once and caches the object found. A failed walk leaves the cache null, so the
// next call tries again, for instance after a control has been created.
QObject* TTransItemObject::ParentObject()
{
    if (fParentObject || !fParent)
        return fParentObject;
    const QStringList parts = fHierarchy.split(u'.');
    QObject* current = nullptr;
    if (parts.front() == QStringLiteral("[ParentWindow]")) {
        current = fParent;
    } else {
        current = FindOwnedComponent(fParent, parts.front());
    }
    // Further parts, also after "[ParentWindow]": objects held by the window itself.
    for (qsizetype i = 1; current && i < parts.size(); ++i)
        current = StepInto(current, parts[i]);
    fParentObject = current;
    return current;
}

bool TTransItemObject::WriteProp(const QVariant& Value)
{
    QObject* owner = ParentObject();
    if (!owner)
        return false;
    // The property is looked up by name on the object just resolved, and the stored info is
    // refreshed from it, rather than relying on what Setup recorded.
    const TPropInfo prop = GetPropInfo(owner, fPropName);
    if (!prop.IsValid())
        return false;
    fpPrInfo = prop;
    fpTyInfo = prop.Type;
    return prop.Set(owner, Value);
}

// After this call the item may no longer exist, so it has to be the last thing a method does. An
// item outside a collection stays alive.
void TTransItemObject::RemoveSelf()
{
    if (Collection())
        delete this;  // leaves the collection on the way
}

// --------------------------------------------------------------- TTransStrItem

bool TTransStrItem::Assign(const QObject* Source)
{
    if (!TTransItemObject::Assign(Source))
        return false;
    // A translation item of another kind passes on only the common fields.
    if (auto* s = dynamic_cast<const TTransStrItem*>(Source)) {
        StrDefault = s->StrDefault;
        StrTrans = s->StrTrans;
    }
    return true;
}

void TTransStrItem::Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo)
{
    TTransItemObject::Setup(Hierarchy, ParentObject, pPropInfo);
    StrDefault = pPropInfo.Get(ParentObject).toString();
    // Blank text and text without double-byte characters drop the item from its list.
    if (StrDefault.trimmed().isEmpty() || !CheckStr(StrDefault))
        RemoveSelf();
}

void TTransStrItem::Translate()
{
    SetTransed(false);
    if (StrDefault.isEmpty() || !LangData())
        return;
    StrTrans = LangData()->GetData(Topic(), StrDefault);
    // The item counts as translated only when the lookup returned something other than the
    // default.
    SetTransed(StrTrans != StrDefault);
}

void TTransStrItem::TransUpdate()
{
    // The test is on the text, not on the translated flag, so a lookup that returned the default
    // is written as well.
    if (Active() && !StrTrans.isEmpty())
        WriteProp(StrTrans);
}

void TTransStrItem::TransRollBack()
{
    if (Active() && !StrDefault.isEmpty())
        WriteProp(StrDefault);
}

// -------------------------------------------------------------- TTransStrsItem

bool TTransStrsItem::Assign(const QObject* Source)
{
    if (!TTransItemObject::Assign(Source))
        return false;
    if (auto* s = dynamic_cast<const TTransStrsItem*>(Source)) {
        StrsTrans.Assign(s->StrsTrans);
        StrsDefault.Assign(s->StrsDefault);
    }
    return true;
}

void TTransStrsItem::Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo)
{
    TTransItemObject::Setup(Hierarchy, ParentObject, pPropInfo);
    StrsDefault.Clear();
    bool worth = false;
    const QStringList lines = pPropInfo.Get(ParentObject).toStringList();
    // One line worth translating keeps the whole list, the other lines included, because the
    // property is written back as a whole. Removal waits until the loop is over, since it deletes
    // this item.
    for (const QString& line : lines) {
        StrsDefault.Add(line);
        worth = worth || CheckStr(line);
    }
    if (!worth)
        RemoveSelf();
}

// Blank lines are copied unchanged so that each translated line keeps the index of its default.
// Unlike a single string, the item counts as translated once a non-blank line has been looked up,
// even if the text came back the same.
void TTransStrsItem::Translate()
{
    StrsTrans.Clear();
    SetTransed(false);
    if (!LangData())
        return;
    for (int i = 0; i < StrsDefault.Count(); ++i) {
        const QString line = StrsDefault.Get(i);
        if (!line.trimmed().isEmpty()) {
            StrsTrans.Add(LangData()->GetData(Topic(), line));
            SetTransed(true);
        } else {
            StrsTrans.Add(line);
        }
    }
}

void TTransStrsItem::TransUpdate()
{
    if (Active() && !StrsTrans.Text().isEmpty())
        WriteProp(StrsTrans.ToStringList());
}

void TTransStrsItem::TransRollBack()
{
    if (Active() && !StrsDefault.Text().isEmpty())
        WriteProp(StrsDefault.ToStringList());
}

// -------------------------------------------------------------- TTransFontItem

bool TTransFontItem::Assign(const QObject* Source)
{
    if (!TTransItemObject::Assign(Source))
        return false;
    if (auto* s = dynamic_cast<const TTransFontItem*>(Source)) {
        FontDefault = s->FontDefault;
        FontTrans = s->FontTrans;
        FontNameDefault = s->FontNameDefault;
        FontNameTrans = s->FontNameTrans;
    }
    return true;
}

void TTransFontItem::Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo)
{
    TTransItemObject::Setup(Hierarchy, ParentObject, pPropInfo);
    FontDefault = pPropInfo.Get(ParentObject).value<QFont>();
    // Starting from the default means that TransUpdate before any Translate writes the original
    // font.
    FontTrans = FontDefault;
    FontNameDefault = FontDefault.family();
    FontNameTrans = FontNameDefault;
}

void TTransFontItem::Translate()
{
    SetTransed(false);
    if (!LangData())
        return;
    SetTransed(LangData()->GetFont(Topic(), FontNameDefault, FontDefault, FontTrans));
    FontNameTrans = FontTrans.family();
}

void TTransFontItem::TransUpdate()
{
    if (Active())
        WriteProp(QVariant::fromValue(FontTrans));
}

void TTransFontItem::TransRollBack()
{
    if (Active())
        WriteProp(QVariant::fromValue(FontDefault));
}

// ------------------------------------------------------------ TTransListObject

TTransListObject::TTransListObject(QObject* AOwner) : TCollection(AOwner) {}

bool TTransListObject::Assign(const QObject* Source)
{
    const auto* src = dynamic_cast<const TTransListObject*>(Source);
    // The exact class must match, so a string list cannot take over the items of a font list.
    if (!src || src->metaObject() != metaObject())
        return false;
    if (src == this)
        return true;
    fParent = src->fParent;
    fProperties = src->fProperties;
    fLangData = src->fLangData;
    fTopicTag = src->fTopicTag;
    return TCollection::Assign(Source);
}

// The topic is fixed at this moment: with a language topic "Main" and the tag "_STRS" it becomes
// "Main_STRS". Without language data it is the tag alone, so the list needs its language data
// before items are added.
TTransItemObject* TTransListObject::Add()
{
    auto* item = static_cast<TTransItemObject*>(NewItem());
    item->SetParentObject(nullptr);
    item->SetTopic((fLangData ? fLangData->Topic() : QString()) + fTopicTag);
    return item;
}

bool TTransListObject::Takes(const QString& TypeName) const
{
    return fProperties.contains(TypeName, Qt::CaseInsensitive);
}

TTransStrList::TTransStrList(QObject* AOwner) : TTransListObject(AOwner)
{
    SetProperties({QStringLiteral("TCaption"), QStringLiteral("String")});
    SetTopicTag(QStringLiteral("_STRS"));
}

TTransStrItem* TTransStrList::Add()
{
    auto* item = static_cast<TTransStrItem*>(TTransListObject::Add());
    // The base Add uses the language data only to form the topic; without this line Translate
    // would return before any lookup.
    item->SetLangData(LangData());
    return item;
}

TTransStrsList::TTransStrsList(QObject* AOwner) : TTransListObject(AOwner)
{
    SetProperties({QStringLiteral("TStrings")});
    // The same tag as in the single-string list, so both kinds look their texts up under one
    // topic.
    SetTopicTag(QStringLiteral("_STRS"));
}

TTransStrsItem* TTransStrsList::Add()
{
    auto* item = static_cast<TTransStrsItem*>(TTransListObject::Add());
    item->SetLangData(LangData());
    return item;
}

TTransFontList::TTransFontList(QObject* AOwner) : TTransListObject(AOwner)
{
    SetProperties({QStringLiteral("TFont")});
    // A tag of its own keeps font lookups apart from the text topic.
    SetTopicTag(QStringLiteral("_FONT"));
}

TTransFontItem* TTransFontList::Add()
{
    auto* item = static_cast<TTransFontItem*>(TTransListObject::Add());
    item->SetLangData(LangData());
    return item;
}

}  // namespace kivo
