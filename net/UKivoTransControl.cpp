#include "net/UKivoTransControl.h"

#include "net/UKivoTransLangData.h"
#include "platform/vcl/Frame.h"
#include "platform/win32/CodePage.h"

#include <QColor>
#include <QComboBox>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTableWidget>

#include <vector>

namespace kivo {

// -------------------------------------------------------- published properties

namespace {

// ---- The columns of a table widget, as a collection of objects with a Caption.

class TTableColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    TTableColumn(QTableWidget* table, int index, QObject* parent)
        : QObject(parent), table_(table), index_(index) {}

    QString Caption() const
    {
        if (!table_ || index_ >= table_->columnCount())
            return {};
        const QTableWidgetItem* item = table_->horizontalHeaderItem(index_);
        return item ? item->text() : QString();
    }
    void SetCaption(const QString& value)
    {
        if (!table_ || index_ >= table_->columnCount())
            return;
        if (QTableWidgetItem* item = table_->horizontalHeaderItem(index_))
            item->setText(value);
        else
            table_->setHorizontalHeaderItem(index_, new QTableWidgetItem(value));
    }

private:
    QPointer<QTableWidget> table_;
    int index_;
};

class TTableColumns : public TTransCollectionView {
    Q_OBJECT
public:
    explicit TTableColumns(QTableWidget* table) : TTransCollectionView(table), table_(table) {}

    int Count() const override { return table_ ? table_->columnCount() : 0; }
    QObject* Item(int index) const override
    {
        if (index < 0 || index >= Count())
            return nullptr;
        while (static_cast<int>(columns_.size()) <= index) {
            const int i = static_cast<int>(columns_.size());
            columns_.push_back(new TTableColumn(table_, i, const_cast<TTableColumns*>(this)));
        }
        return columns_[static_cast<std::size_t>(index)];
    }

private:
    QPointer<QTableWidget> table_;
    mutable std::vector<TTableColumn*> columns_;  // children of this view
};

// ---- Properties Qt keeps outside its property system.

struct ExtraProp {
    const QMetaObject* cls;
    const char* name;
    const char* typeName;
    TTypeKind kind;
    QVariant (*get)(const QObject*);
    bool (*set)(QObject*, const QVariant&);
    QObject* (*object)(const QObject*);
};

QVariant ListWidgetItems(const QObject* obj)
{
    const auto* w = static_cast<const QListWidget*>(obj);
    QStringList lines;
    for (int i = 0; i < w->count(); ++i)
        lines << w->item(i)->text();
    return lines;
}

// Assigning lines keeps the items that stay (their icons, flags and data).
bool SetListWidgetItems(QObject* obj, const QVariant& value)
{
    if (!value.canConvert<QStringList>())
        return false;
    auto* w = static_cast<QListWidget*>(obj);
    const QStringList lines = value.toStringList();
    while (w->count() > lines.size())
        delete w->takeItem(w->count() - 1);
    for (int i = 0; i < lines.size(); ++i) {
        if (i < w->count())
            w->item(i)->setText(lines[i]);
        else
            w->addItem(lines[i]);
    }
    return true;
}

QVariant ComboBoxItems(const QObject* obj)
{
    const auto* w = static_cast<const QComboBox*>(obj);
    QStringList lines;
    for (int i = 0; i < w->count(); ++i)
        lines << w->itemText(i);
    return lines;
}

bool SetComboBoxItems(QObject* obj, const QVariant& value)
{
    if (!value.canConvert<QStringList>())
        return false;
    auto* w = static_cast<QComboBox*>(obj);
    const QStringList lines = value.toStringList();
    while (w->count() > lines.size())
        w->removeItem(w->count() - 1);
    for (int i = 0; i < lines.size(); ++i) {
        if (i < w->count())
            w->setItemText(i, lines[i]);
        else
            w->addItem(lines[i]);
    }
    return true;
}

QObject* TableColumns(const QObject* obj)
{
    auto* table = const_cast<QTableWidget*>(static_cast<const QTableWidget*>(obj));
    // Made on first use and kept as an unnamed child of the table.
    if (auto* view = table->findChild<TTableColumns*>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return new TTableColumns(table);
}

const std::vector<ExtraProp>& ExtraProps()
{
    static const std::vector<ExtraProp> props = {
        {&QListWidget::staticMetaObject, "Items", "TStrings", tkClass, ListWidgetItems, SetListWidgetItems, nullptr},
        {&QComboBox::staticMetaObject, "Items", "TStrings", tkClass, ComboBoxItems, SetComboBoxItems, nullptr},
        {&QTableWidget::staticMetaObject, "Columns", "TCollection", tkClass, nullptr, nullptr, TableColumns},
    };
    return props;
}

bool IsCaptionName(const char* name)
{
    static const char* const names[] = {"text", "title", "windowTitle", "Caption"};
    for (const char* n : names)
        if (qstrcmp(n, name) == 0)
            return true;
    return false;
}

TTransTypeInfo TypeOf(const QMetaProperty& p)
{
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        return {QString::fromLatin1(e.name()), e.isFlag() ? tkSet : tkEnumeration};
    }
    const QMetaType t = p.metaType();
    switch (t.id()) {
    case QMetaType::QString:
        if (qstrcmp(p.name(), "objectName") == 0)
            return {QStringLiteral("TComponentName"), tkUString};
        return {IsCaptionName(p.name()) ? QStringLiteral("TCaption") : QStringLiteral("String"), tkUString};
    case QMetaType::QStringList: return {QStringLiteral("TStrings"), tkClass};
    case QMetaType::QFont: return {QStringLiteral("TFont"), tkClass};
    case QMetaType::Bool: return {QStringLiteral("Boolean"), tkEnumeration};
    case QMetaType::Int: return {QStringLiteral("Integer"), tkInteger};
    case QMetaType::UInt: return {QStringLiteral("Cardinal"), tkInteger};
    case QMetaType::LongLong: return {QStringLiteral("Int64"), tkInt64};
    case QMetaType::ULongLong: return {QStringLiteral("UInt64"), tkInt64};
    case QMetaType::Double: return {QStringLiteral("Double"), tkFloat};
    case QMetaType::Float: return {QStringLiteral("Single"), tkFloat};
    case QMetaType::QChar: return {QStringLiteral("WideChar"), tkWChar};
    case QMetaType::QColor: return {QStringLiteral("TColor"), tkInteger};
    case QMetaType::QVariant: return {QStringLiteral("Variant"), tkVariant};
    default: break;
    }
    if (t.flags().testFlag(QMetaType::PointerToQObject)) {
        if (const QMetaObject* mo = t.metaObject())
            return {QString::fromLatin1(mo->className()), tkClass};
        QString name = QString::fromLatin1(t.name());
        name.remove(u'*');
        return {name.trimmed(), tkClass};
    }
    return {QString::fromLatin1(t.name()), tkRecord};
}

}  // namespace

QList<TTransPropInfo> TransPropList(const QObject* obj)
{
    QList<TTransPropInfo> list;
    if (!obj)
        return list;
    const QMetaObject* mo = obj->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isReadable() || !p.isWritable())
            continue;
        TTransPropInfo info;
        info.Name = QString::fromLatin1(p.name());
        info.Type = TypeOf(p);
        info.Writable = true;
        info.metaIndex = i;
        list << info;
    }
    const auto& extras = ExtraProps();
    for (std::size_t i = 0; i < extras.size(); ++i) {
        const ExtraProp& e = extras[i];
        if (!mo->inherits(e.cls))
            continue;
        TTransPropInfo info;
        info.Name = QString::fromLatin1(e.name);
        info.Type = {QString::fromLatin1(e.typeName), e.kind};
        info.Writable = true;
        info.extraIndex = static_cast<int>(i);
        list << info;
    }
    return list;
}

TTransPropInfo TransPropInfo(const QObject* obj, const QString& name)
{
    const QList<TTransPropInfo> list = TransPropList(obj);
    // A later declaration of the same name (a derived class's) wins.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->Name.compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return {};
}

QVariant TTransPropInfo::Get(const QObject* obj) const
{
    if (!obj)
        return {};
    if (metaIndex >= 0) {
        if (metaIndex >= obj->metaObject()->propertyCount())
            return {};
        return obj->metaObject()->property(metaIndex).read(obj);
    }
    const auto& extras = ExtraProps();
    if (extraIndex < 0 || extraIndex >= static_cast<int>(extras.size()))
        return {};
    const ExtraProp& e = extras[static_cast<std::size_t>(extraIndex)];
    if (!obj->metaObject()->inherits(e.cls))
        return {};
    if (e.get)
        return e.get(obj);
    if (e.object)
        return QVariant::fromValue(e.object(obj));
    return {};
}

bool TTransPropInfo::Set(QObject* obj, const QVariant& value) const
{
    if (!obj || !Writable)
        return false;
    if (metaIndex >= 0) {
        if (metaIndex >= obj->metaObject()->propertyCount())
            return false;
        return obj->metaObject()->property(metaIndex).write(obj, value);
    }
    const auto& extras = ExtraProps();
    if (extraIndex < 0 || extraIndex >= static_cast<int>(extras.size()))
        return false;
    const ExtraProp& e = extras[static_cast<std::size_t>(extraIndex)];
    if (!obj->metaObject()->inherits(e.cls) || !e.set)
        return false;
    return e.set(obj, value);
}

QObject* TTransPropInfo::GetObject(const QObject* obj) const
{
    if (!obj || Type.Kind != tkClass)
        return nullptr;
    if (metaIndex >= 0) {
        if (metaIndex >= obj->metaObject()->propertyCount())
            return nullptr;
        const QMetaProperty p = obj->metaObject()->property(metaIndex);
        if (!p.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return nullptr;
        return p.read(obj).value<QObject*>();
    }
    const auto& extras = ExtraProps();
    if (extraIndex < 0 || extraIndex >= static_cast<int>(extras.size()))
        return nullptr;
    const ExtraProp& e = extras[static_cast<std::size_t>(extraIndex)];
    if (!obj->metaObject()->inherits(e.cls) || !e.object)
        return nullptr;
    return e.object(obj);
}

// ---------------------------------------------------------------- TWideStrings

void TWideStrings::Assign(const TWideStrings& Source)
{
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Add(Source.Get(i));
}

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
    if (Index < 0 || Index >= FCount)
        return {};
    return FList[Index];
}

void TWideStrings::Clear()
{
    FList.clear();
    FCount = 0;
    FCapacity = 0;
}

QString TWideStrings::GetTextStr() const
{
    QString text;
    for (int i = 0; i < FCount; ++i) {
        text += FList[i];
        text += QStringLiteral("\r\n");
    }
    return text;
}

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

void TTransItemObject::Setup(const QString& Hierarchy, QObject*, const TTransPropInfo& pPropInfo)
{
    SetHierarchy(Hierarchy);
    fpPrInfo = pPropInfo;
    fpTyInfo = pPropInfo.Type;
    fPropName = pPropInfo.Name;
    fTypeKind = pPropInfo.Type.Kind;
    fTypeName = pPropInfo.Type.Name;
}

bool TTransItemObject::CheckStr(const QByteArray& sData)
{
    for (const char c : sData)
        if (IsLeadByte(static_cast<unsigned char>(c)))
            return true;
    return false;
}

bool TTransItemObject::CheckStr(const QString& sData) { return CheckStr(ToAnsi(sData)); }

int TransCollectionCount(QObject* o)
{
    if (!o)
        return -1;
    if (auto* view = qobject_cast<TTransCollectionView*>(o))
        return view->Count();
    if (auto* collection = qobject_cast<TCollection*>(o))
        return collection->Count();
    const QMetaObject* mo = o->metaObject();
    if (mo->indexOfMethod("count()") < 0 || mo->indexOfMethod("item(int)") < 0)
        return -1;
    int count = 0;
    if (!QMetaObject::invokeMethod(o, "count", Qt::DirectConnection, Q_RETURN_ARG(int, count)))
        return -1;
    return count < 0 ? -1 : count;
}

QObject* TransCollectionItem(QObject* o, int index)
{
    if (index < 0 || index >= TransCollectionCount(o))
        return nullptr;
    if (auto* view = qobject_cast<TTransCollectionView*>(o))
        return view->Item(index);
    if (auto* collection = qobject_cast<TCollection*>(o))
        return collection->Item(index);
    QObject* item = nullptr;
    QMetaObject::invokeMethod(o, "item", Qt::DirectConnection, Q_RETURN_ARG(QObject*, item), Q_ARG(int, index));
    return item;
}

QObject* TTransItemObject::StepInto(QObject* Current, const QString& Part)
{
    if (!Current)
        return nullptr;
    // A frame owns the controls inside it.
    if (qobject_cast<TFrame*>(Current))
        return FindOwnedComponent(Current, Part);
    if (Part.startsWith(QStringLiteral("Items"))) {
        const qsizetype open = Part.indexOf(u'[');
        const qsizetype close = Part.indexOf(u']', open + 1);
        if (open < 0 || close < 0)
            return nullptr;
        bool ok = false;
        const int index = Part.mid(open + 1, close - open - 1).toInt(&ok);
        return ok ? TransCollectionItem(Current, index) : nullptr;
    }
    const TTransPropInfo prop = TransPropInfo(Current, Part);
    return prop.IsValid() ? prop.GetObject(Current) : nullptr;
}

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
    const TTransPropInfo prop = TransPropInfo(owner, fPropName);
    if (!prop.IsValid())
        return false;
    fpPrInfo = prop;
    fpTyInfo = prop.Type;
    return prop.Set(owner, Value);
}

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
    if (auto* s = dynamic_cast<const TTransStrItem*>(Source)) {
        StrDefault = s->StrDefault;
        StrTrans = s->StrTrans;
    }
    return true;
}

void TTransStrItem::Setup(const QString& Hierarchy, QObject* ParentObject, const TTransPropInfo& pPropInfo)
{
    TTransItemObject::Setup(Hierarchy, ParentObject, pPropInfo);
    StrDefault = pPropInfo.Get(ParentObject).toString();
    if (StrDefault.trimmed().isEmpty() || !CheckStr(StrDefault))
        RemoveSelf();
}

void TTransStrItem::Translate()
{
    SetTransed(false);
    if (StrDefault.isEmpty() || !LangData())
        return;
    StrTrans = LangData()->GetData(Topic(), StrDefault);
    SetTransed(StrTrans != StrDefault);
}

void TTransStrItem::TransUpdate()
{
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

void TTransStrsItem::Setup(const QString& Hierarchy, QObject* ParentObject, const TTransPropInfo& pPropInfo)
{
    TTransItemObject::Setup(Hierarchy, ParentObject, pPropInfo);
    StrsDefault.Clear();
    bool worth = false;
    const QStringList lines = pPropInfo.Get(ParentObject).toStringList();
    for (const QString& line : lines) {
        StrsDefault.Add(line);
        worth = worth || CheckStr(line);
    }
    if (!worth)
        RemoveSelf();
}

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

void TTransFontItem::Setup(const QString& Hierarchy, QObject* ParentObject, const TTransPropInfo& pPropInfo)
{
    TTransItemObject::Setup(Hierarchy, ParentObject, pPropInfo);
    FontDefault = pPropInfo.Get(ParentObject).value<QFont>();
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
    item->SetLangData(LangData());
    return item;
}

TTransStrsList::TTransStrsList(QObject* AOwner) : TTransListObject(AOwner)
{
    SetProperties({QStringLiteral("TStrings")});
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
    SetTopicTag(QStringLiteral("_FONT"));
}

TTransFontItem* TTransFontList::Add()
{
    auto* item = static_cast<TTransFontItem*>(TTransListObject::Add());
    item->SetLangData(LangData());
    return item;
}

}  // namespace kivo

#include "UKivoTransControl.moc"
