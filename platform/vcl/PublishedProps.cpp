/*
 * Builds a list of an object's readable and writable properties and later reads, writes or follows
 * them through the descriptors in that list. A descriptor carries either an index into the
 * object's Qt meta-object or an index into a fixed table of added properties, and Get, Set and
 * GetObject branch on which one is set. The added properties reach list lines, combo lines and
 * table columns through plain functions. Table columns appear as a collection view owned by the
 * table, and the collection functions at the end give such views, platform collections and objects
 * with invokable methods one common form.
 */
#include "platform/vcl/PublishedProps.h"

#include "platform/vcl/Collection.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QTableWidget>

#include <vector>

namespace kivo {

QString TypeKindName(TTypeKind kind)
{
    // The kind's numeric value is the index here, so the names must keep the order of TTypeKind:
    // tkSet is 6 and names[6] is "tkSet". A value past the end gives "tkUnknown".
    static const char* const names[] = {
        "tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString", "tkSet",
        "tkClass", "tkMethod", "tkWChar", "tkLString", "tkWString", "tkVariant", "tkArray",
        "tkRecord", "tkInterface", "tkInt64", "tkDynArray", "tkUString",
    };
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(names) ? QString::fromLatin1(names[i]) : QStringLiteral("tkUnknown");
}

namespace {

// ---- The columns of a table widget, as a collection of objects with a Caption.

class TTableColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // Remembers a position, not a header item, so the object speaks for whichever column stands at
    // that index now.
    TTableColumn(QTableWidget* table, int index, QObject* parent)
        : QObject(parent), table_(table), index_(index) {}

    QString Caption() const
    {
        // The pointer clears itself when the table is destroyed, and the table may have lost
        // columns since this object was made; either way the caption reads as empty.
        if (!table_ || index_ >= table_->columnCount())
            return {};
        const QTableWidgetItem* item = table_->horizontalHeaderItem(index_);
        return item ? item->text() : QString();
    }
    void SetCaption(const QString& value)
    {
        if (!table_ || index_ >= table_->columnCount())
            return;
        // A column has no header item until one is set, so a missing one is created; the table
        // takes ownership of it.
        if (QTableWidgetItem* item = table_->horizontalHeaderItem(index_))
            item->setText(value);
        else
            table_->setHorizontalHeaderItem(index_, new QTableWidgetItem(value));
    }

private:
    QPointer<QTableWidget> table_;
    int index_;
};

class TTableColumns : public TCollectionView {
    Q_OBJECT
public:
    explicit TTableColumns(QTableWidget* table) : TCollectionView(table), table_(table) {}

    int Count() const override { return table_ ? table_->columnCount() : 0; }
    QObject* Item(int index) const override
    {
        if (index < 0 || index >= Count())
            return nullptr;
        // Wrappers are made on demand, and a wrapper's place in the vector must equal its column
        // index. Asking for item 2 first therefore makes 0, 1 and 2. They are not removed when the
        // table loses columns, so the vector can be longer than Count() and pointers already
        // handed out stay valid while the view lives.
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
    // One added property. The functions cast obj to the class in cls without a check, so callers
    // must test inherits(cls) first. A value property fills get and set, one that yields an object
    // fills object, and unused entries are null.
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
    // A value that cannot become lines is refused before the widget is touched.
    if (!value.canConvert<QStringList>())
        return false;
    auto* w = static_cast<QListWidget*>(obj);
    const QStringList lines = value.toStringList();
    // Surplus items go from the end, so the indexes of the others do not shift: with 5 items and 3
    // lines, items 4 and 3 go and 0 to 2 get new text. takeItem passes ownership to the caller,
    // hence the delete.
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
    // Same scheme as for the list widget, except that removeItem disposes of the entry itself.
    // Entries that stay keep their icon and data, since only their text is set.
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
    // Creating the view adds a child to the table, which needs a non-const pointer although
    // reading the property does not change the columns.
    auto* table = const_cast<QTableWidget*>(static_cast<const QTableWidget*>(obj));
    // Made on first use and kept as an unnamed child of the table.
    if (auto* view = table->findChild<TTableColumns*>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return new TTableColumns(table);
}

const std::vector<ExtraProp>& ExtraProps()
{
    // A descriptor's extraIndex is a position in this table, which is built once and never
    // changed, so the index stays valid for the whole run. Each entry also applies to classes
    // derived from its cls.
    static const std::vector<ExtraProp> props = {
        {&QListWidget::staticMetaObject, "Items", "TStrings", TTypeKind::tkClass, ListWidgetItems, SetListWidgetItems, nullptr},
        {&QComboBox::staticMetaObject, "Items", "TStrings", TTypeKind::tkClass, ComboBoxItems, SetComboBoxItems, nullptr},
        {&QTableWidget::staticMetaObject, "Columns", "TCollection", TTypeKind::tkClass, nullptr, nullptr, TableColumns},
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

TTypeInfo TypeOf(const QMetaProperty& p)
{
    // Enumerations are handled before the switch because they are named after their enumerator,
    // not their meta type. Flag types can hold several values at once and become sets.
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        return {QString::fromLatin1(e.name()), e.isFlag() ? TTypeKind::tkSet : TTypeKind::tkEnumeration};
    }
    const QMetaType t = p.metaType();
    switch (t.id()) {
    case QMetaType::QString:
        if (qstrcmp(p.name(), "objectName") == 0)
            return {QStringLiteral("TComponentName"), TTypeKind::tkUString};
        return {IsCaptionName(p.name()) ? QStringLiteral("TCaption") : QStringLiteral("String"), TTypeKind::tkUString};
    case QMetaType::QStringList: return {QStringLiteral("TStrings"), TTypeKind::tkClass};
    case QMetaType::QFont: return {QStringLiteral("TFont"), TTypeKind::tkClass};
    // Boolean counts as an enumeration kind here, not as an integer.
    case QMetaType::Bool: return {QStringLiteral("Boolean"), TTypeKind::tkEnumeration};
    case QMetaType::Int: return {QStringLiteral("Integer"), TTypeKind::tkInteger};
    case QMetaType::UInt: return {QStringLiteral("Cardinal"), TTypeKind::tkInteger};
    case QMetaType::LongLong: return {QStringLiteral("Int64"), TTypeKind::tkInt64};
    case QMetaType::ULongLong: return {QStringLiteral("UInt64"), TTypeKind::tkInt64};
    case QMetaType::Double: return {QStringLiteral("Double"), TTypeKind::tkFloat};
    case QMetaType::Float: return {QStringLiteral("Single"), TTypeKind::tkFloat};
    case QMetaType::QChar: return {QStringLiteral("WideChar"), TTypeKind::tkWChar};
    case QMetaType::QColor: return {QStringLiteral("TColor"), TTypeKind::tkInteger};
    case QMetaType::QVariant: return {QStringLiteral("Variant"), TTypeKind::tkVariant};
    default: break;
    }
    // An object pointer is named by its class. Without a meta-object for the pointed-to type, the
    // name comes from the type's own text with the star removed, so "QWidget*" would give
    // "QWidget".
    if (t.flags().testFlag(QMetaType::PointerToQObject)) {
        if (const QMetaObject* mo = t.metaObject())
            return {QString::fromLatin1(mo->className()), TTypeKind::tkClass};
        QString name = QString::fromLatin1(t.name());
        name.remove(u'*');
        return {name.trimmed(), TTypeKind::tkClass};
    }
    // Types not handled above keep their Qt name and count as records, for example QSize.
    return {QString::fromLatin1(t.name()), TTypeKind::tkRecord};
}

}  // namespace

QList<TPropInfo> GetPropList(const QObject* obj)
{
    QList<TPropInfo> list;
    if (!obj)
        return list;
    const QMetaObject* mo = obj->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isReadable() || !p.isWritable())
            continue;
        TPropInfo info;
        info.Name = QString::fromLatin1(p.name());
        info.Type = TypeOf(p);
        info.Writable = true;
        // Only one of metaIndex and extraIndex is set for a listed property; the other stays -1,
        // which is how the accessors know where to look.
        info.metaIndex = i;
        list << info;
    }
    const auto& extras = ExtraProps();
    for (std::size_t i = 0; i < extras.size(); ++i) {
        const ExtraProp& e = extras[i];
        // inherits is also true for the class itself, so the entry serves the widget and its
        // subclasses.
        if (!mo->inherits(e.cls))
            continue;
        TPropInfo info;
        info.Name = QString::fromLatin1(e.name);
        info.Type = {QString::fromLatin1(e.typeName), e.kind};
        info.Writable = true;
        info.extraIndex = static_cast<int>(i);
        list << info;
    }
    return list;
}

int PropCollectionCount(QObject* o)
{
    if (!o)
        return -1;
    if (auto* view = qobject_cast<TCollectionView*>(o))
        return view->Count();
    if (auto* collection = qobject_cast<TCollection*>(o))
        return collection->Count();
    const QMetaObject* mo = o->metaObject();
    // The signatures must match exactly in Qt's normalized form. Both methods are required,
    // because a count without access to the items would be of no use to PropCollectionItem.
    if (mo->indexOfMethod("count()") < 0 || mo->indexOfMethod("item(int)") < 0)
        return -1;
    int count = 0;
    // The call has to be direct, since a return value cannot come back from a queued one. A failed
    // call or a negative count is reported as -1, while 0 means an empty collection.
    if (!QMetaObject::invokeMethod(o, "count", Qt::DirectConnection, Q_RETURN_ARG(int, count)))
        return -1;
    return count < 0 ? -1 : count;
}

QObject* PropCollectionItem(QObject* o, int index)
{
    // For null and for objects that are no collection the count is -1, so every index fails here
    // and the code below can rely on a real collection.
    if (index < 0 || index >= PropCollectionCount(o))
        return nullptr;
    if (auto* view = qobject_cast<TCollectionView*>(o))
        return view->Item(index);
    if (auto* collection = qobject_cast<TCollection*>(o))
        return collection->Item(index);
    QObject* item = nullptr;
    QMetaObject::invokeMethod(o, "item", Qt::DirectConnection, Q_RETURN_ARG(QObject*, item), Q_ARG(int, index));
    return item;
}

TPropInfo GetPropInfo(const QObject* obj, const QString& name)
{
    // The search runs from the end of the list, where the added properties stand, so an added
    // property also wins over a Qt property of the same name.
    const QList<TPropInfo> list = GetPropList(obj);
    // A later declaration of the same name (a derived class's) wins.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->Name.compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return {};
}

QVariant TPropInfo::Get(const QObject* obj) const
{
    if (!obj)
        return {};
    if (metaIndex >= 0) {
        // Only the range is checked, so a descriptor should be used with objects of the class it
        // was taken from; in another class the same index can name a different property.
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
    // A property without a value getter gives the object itself, wrapped as a QObject pointer.
    if (e.object)
        return QVariant::fromValue(e.object(obj));
    return {};
}

bool TPropInfo::Set(QObject* obj, const QVariant& value) const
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
    // Columns has no setter, so assigning to it returns false; its content is changed through the
    // column objects.
    if (!obj->metaObject()->inherits(e.cls) || !e.set)
        return false;
    return e.set(obj, value);
}

QObject* TPropInfo::GetObject(const QObject* obj) const
{
    if (!obj || Type.Kind != TTypeKind::tkClass)
        return nullptr;
    if (metaIndex >= 0) {
        if (metaIndex >= obj->metaObject()->propertyCount())
            return nullptr;
        const QMetaProperty p = obj->metaObject()->property(metaIndex);
        // The class kind also covers fonts and string lists, which are held as values and have no
        // object to return.
        if (!p.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return nullptr;
        return p.read(obj).value<QObject*>();
    }
    const auto& extras = ExtraProps();
    if (extraIndex < 0 || extraIndex >= static_cast<int>(extras.size()))
        return nullptr;
    const ExtraProp& e = extras[static_cast<std::size_t>(extraIndex)];
    // The Items entries end here too: their kind is tkClass, but they offer lines and no object.
    if (!obj->metaObject()->inherits(e.cls) || !e.object)
        return nullptr;
    return e.object(obj);
}

}  // namespace kivo

#include "PublishedProps.moc"
