#pragma once
// Published properties of an object, as run-time type information sees them:
// the Qt properties that can be read and written, plus a few that Qt widgets
// keep outside their property system (the lines of a list box or combo box,
// the columns of a table). Types carry the names and kinds that the stored
// settings use (String, TCaption, TStrings, TFont, Integer, ...).

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace kivo {

enum class TTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass,
    tkMethod, tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface,
    tkInt64, tkDynArray, tkUString,
};

// The name of a kind as stored ("tkUString", ...).
QString TypeKindName(TTypeKind kind);

// A property's type: its name and kind.
struct TTypeInfo {
    QString Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
};

// Objects seen as a collection: items reached as "Items[i]".
class TCollectionView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int Count() const = 0;
    // Null outside 0..Count()-1.
    virtual QObject* Item(int index) const = 0;
    // As binding paths reach the items of a collection.
    Q_INVOKABLE int count() const { return Count(); }
    Q_INVOKABLE QObject* item(int index) const { return Item(index); }
};

// A collection's item count: a collection view, a platform collection or an
// object that offers count() and item(int); -1 for any other object.
int PropCollectionCount(QObject* o);
// Its item at index; null outside 0..count-1.
QObject* PropCollectionItem(QObject* o, int index);

class TPropInfo {
public:
    QString Name;
    TTypeInfo Type;
    bool Writable = false;

    bool IsValid() const { return !Name.isEmpty(); }
    // The value (QString, QStringList, QFont, ...); invalid when unreadable.
    QVariant Get(const QObject* obj) const;
    // False when the object does not take the value.
    bool Set(QObject* obj, const QVariant& value) const;
    // The object a class-kind property holds (a collection view for the
    // columns of a table); null for values and empty properties.
    QObject* GetObject(const QObject* obj) const;

    // Where the property lives: a Qt property index, or one of the added ones.
    int metaIndex = -1;
    int extraIndex = -1;
};

// The published properties of obj, in declaration order (base classes first),
// then the added ones of its class.
QList<TPropInfo> GetPropList(const QObject* obj);
// One of them by name, letter case ignored; invalid when there is none.
TPropInfo GetPropInfo(const QObject* obj, const QString& name);

}  // namespace kivo
