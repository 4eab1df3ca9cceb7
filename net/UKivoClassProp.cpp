/*
 * Finds an object by walking a dotted path from a window and reads or writes one of its properties
 * as text through Qt's meta-object system. GetData and SetData start with FieldObj, which walks
 * the path and caches the target and the kind of its property, then ask PropIndex for the
 * property's index. The cached kind selects the conversion. A TClassPropList lends its window to
 * its bindings and writes one value through all of them.
 */
#include "net/UKivoClassProp.h"

#include "net/UKivoNumText.h"
#include "net/UKivoShareDB.h"
#include "platform/vcl/Frame.h"

#include <QMetaObject>
#include <QMetaType>
#include <QVariant>

#include <deque>
#include <exception>

namespace kivo {

using enum TTypeKind;

namespace {

// Index of the property of that name; an exact match first, then one that
// differs in letter case only (property names of the component library do not
// depend on case).
int FindProperty(const QMetaObject* mo, const QString& name)
{
    if (name.isEmpty())
        return -1;
    const QByteArray latin = name.toLatin1();
    int idx = mo->indexOfProperty(latin.constData());
    if (idx >= 0)
        return idx;
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (QString::compare(QLatin1StringView(mo->property(i).name()), name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The variant holds the pointer itself, so constData is the address of that pointer. Without the
// flag check the cast would read another type's bytes as an object pointer.
QObject* AsObject(const QVariant& v)
{
    if (!(v.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return *static_cast<QObject* const*>(v.constData());
}

bool IsCollection(QObject* o, int* count)
{
    if (auto* c = qobject_cast<TCollection*>(o)) {
        *count = c->Count();
        return true;
    }
    const QMetaObject* mo = o->metaObject();
    if (mo->indexOfMethod("count()") < 0 || mo->indexOfMethod("item(int)") < 0)
        return false;
    int n = 0;
    if (!QMetaObject::invokeMethod(o, "count", Qt::DirectConnection, Q_RETURN_ARG(int, n)))
        return false;
    *count = n;
    return true;
}

QObject* CollectionItem(QObject* o, int index)
{
    if (auto* c = qobject_cast<TCollection*>(o))
        return c->Item(index);
    QObject* item = nullptr;
    if (!QMetaObject::invokeMethod(o, "item", Qt::DirectConnection, Q_RETURN_ARG(QObject*, item),
                                   Q_ARG(int, index)))
        return nullptr;
    return item;
}

// The object a part of the path names inside o.
QObject* NamedObject(QObject* o, const QString& part)
{
    if (qobject_cast<TFrame*>(o))
        return FindOwnedComponent(o, part);
    if (part.startsWith(QLatin1StringView("Items"))) {
        // "Items[" index "]": the characters from the seventh to the second-to-last.
        if (part.size() < 8)
            return nullptr;
        // Items[12] has 9 characters, so mid(6, 2) gives 12. Text that is not a number becomes -1
        // and is refused below, as is an index equal to the count.
        const int index = StrToIntDef(QStringView(part).mid(6, part.size() - 7), -1);
        int count = 0;
        if (index < 0 || !IsCollection(o, &count) || index >= count)
            return nullptr;
        return CollectionItem(o, index);
    }
    const int idx = FindProperty(o->metaObject(), part);
    if (idx < 0)
        return nullptr;
    return AsObject(o->metaObject()->property(idx).read(o));
}

}  // namespace

TTypeKind TypeKindOf(const QMetaProperty& prop)
{
    if (prop.isEnumType())
        return tkEnumeration;
    const QMetaType mt = prop.metaType();
    if (mt.flags() & QMetaType::PointerToQObject)
        return tkClass;
    switch (mt.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return tkInteger;
    case QMetaType::Char:
        return tkChar;
    case QMetaType::QChar:
        return tkWChar;
    case QMetaType::Double:
    case QMetaType::Float:
        return tkFloat;
    case QMetaType::QString:
        return tkUString;
    case QMetaType::QByteArray:
        return tkLString;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return tkInt64;
    case QMetaType::Bool:
        return tkEnumeration;
    case QMetaType::QVariant:
        return tkVariant;
    default:
        return tkRecord;
    }
}

QObject* FindOwnedComponent(QObject* owner, const QString& name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    // Breadth first: what the owner holds directly wins over what lies deeper.
    std::deque<QObject*> queue(owner->children().begin(), owner->children().end());
    while (!queue.empty()) {
        QObject* o = queue.front();
        queue.pop_front();
        if (QString::compare(o->objectName(), name, Qt::CaseInsensitive) == 0)
            return o;
        // The frame itself was compared above and can be found; only its children stay out. When
        // owner is a frame, its children start the queue, so NamedObject can search inside it.
        if (qobject_cast<TFrame*>(o))
            continue;
        for (QObject* c : o->children())
            queue.push_back(c);
    }
    return nullptr;
}

// ---------------------------------------------------------------- TClassProp

TClassProp::TClassProp(TClassPropList* collection) : TCollectionItem(collection) {}

// Copies the cached target and index along with the settings, so the copy works on the same object
// without walking the path again.
bool TClassProp::Assign(const QObject* source)
{
    auto* src = qobject_cast<const TClassProp*>(source);
    if (!src)
        return TCollectionItem::Assign(source);
    fPropType = src->fPropType;
    fControl = src->fControl;
    fPropName = src->fPropName;
    fFieldObj = src->fFieldObj;
    fParentWindow = src->fParentWindow;
    fMeta = src->fMeta;
    fPropIndex = src->fPropIndex;
    return true;
}

QObject* TClassProp::Resolve()
{
    QObject* window = fParentWindow.data();
    if (!window)
        return nullptr;
    const QStringList parts = fControl.split(QLatin1Char('.'));
    if (fControl.isEmpty() || parts.isEmpty())
        return nullptr;
    // Fallback for a path that starts with the window's name, compared here with case: when a part
    // is not found, the window itself is the target. A window Form1 owning nothing of that name is
    // reached by the path Form1.
    QObject* kept = parts[0] == window->objectName() ? window : nullptr;
    QObject* cur = FindOwnedComponent(window, parts[0]);
    if (!cur)
        return kept;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (auto* tables = qobject_cast<TShareTable*>(cur))
            cur = tables->Find(parts[i]);
        else if (auto* fields = qobject_cast<TShareField*>(cur))
            cur = fields->Find(parts[i]);
        else
            cur = NamedObject(cur, parts[i]);
        if (!cur)
            return kept;
    }
    return cur;
}

// The QPointer turns null when the target is destroyed, and the next call walks the path again; a
// path that led nowhere is also retried on each call. The setters leave the cache alone, so a new
// Control or ParentWindow counts only once the old target is gone.
QObject* TClassProp::FieldObj()
{
    if (!fFieldObj) {
        QObject* target = Resolve();
        fFieldObj = target;
        fMeta = nullptr;
        fPropIndex = -1;
        if (target) {
            const int idx = FindProperty(target->metaObject(), fPropName);
            if (idx >= 0)
                fPropType = TypeKindOf(target->metaObject()->property(idx));
        }
    }
    return fFieldObj.data();
}

// Never resolves the path: without a target it returns -1, so FieldObj has to run first. An index
// is valid only for the class it was looked up on, hence the check against fMeta; a failed lookup
// is kept too.
int TClassProp::PropIndex()
{
    QObject* target = fFieldObj.data();
    if (!target)
        return -1;
    if (fMeta != target->metaObject()) {
        fMeta = target->metaObject();
        fPropIndex = FindProperty(fMeta, fPropName);
    }
    return fPropIndex;
}

QString TClassProp::GetData(int Length, int FixedPos)
{
    const int width = Length < 0 ? 0 : Length;
    QString result;
    if (QObject* target = FieldObj()) {
        const int idx = PropIndex();
        if (idx >= 0) {
            try {
                const QVariant v = target->metaObject()->property(idx).read(target);
                switch (fPropType) {
                case tkInteger:
                    // With width 5, 42 becomes 00042; the width is a minimum, so 123456 keeps its
                    // six digits.
                    result = QString::asprintf("%0*lld", width, v.toLongLong());
                    break;
                case tkFloat:
                    result = FormatFixed(v.toDouble(), FixedPos);
                    break;
                case tkString:
                case tkWChar:
                case tkLString:
                case tkWString:
                case tkUString:
                    result = PadRight(v.toString(), width);
                    break;
                // Other kinds, among them tkInt64, tkEnumeration and tkRecord, leave the result
                // empty and come out as blanks.
                default:
                    break;
                }
            } catch (const std::exception&) {
                result.clear();
            }
        }
    }
    // Reached with no target, no such property, an unhandled kind or an exception: with Length 5
    // the caller gets five blanks, so the field keeps its width.
    if (result.isEmpty())
        result = PadRight(QStringLiteral(" "), width);
    return result;
}

bool TClassProp::SetData(const QString& Value)
{
    // An empty path stops the write even while an earlier target is still cached, which FieldObj
    // would return; GetData makes no such check.
    if (fControl.isEmpty())
        return false;
    QObject* target = FieldObj();
    if (!target)
        return false;
    const int idx = PropIndex();
    if (idx < 0)
        return false;
    const QMetaProperty prop = target->metaObject()->property(idx);
    try {
        switch (fPropType) {
        case tkInteger:
            prop.write(target, QVariant(StrToIntDef(Value, 0)));
            break;
        case tkChar:
        case tkWChar:
            // Only the first character is written, so ABC gives A. Value[0] does not exist for an
            // empty text, which writes a null character instead.
            prop.write(target, Value.isEmpty() ? QVariant(QChar()) : QVariant(Value[0]));
            break;
        case tkString:
        case tkLString:
        case tkWString:
        case tkUString:
            prop.write(target, QVariant(Value));
            break;
        case tkFloat:
            prop.write(target, QVariant(StrToFloatDef(Value, 0.0)));
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return false;
}

// ---------------------------------------------------------------- TClassPropList

TClassPropList::TClassPropList(QObject* AOwner) : TCollection(AOwner), fOwner(AOwner) {}

// The binding takes the list's window as it is now; one set on the list later reaches it only
// through SetData, if it has none.
TClassProp* TClassPropList::Add()
{
    auto* p = new TClassProp(this);
    p->SetParentWindow(fParentWindow.data());
    return p;
}

TClassProp* TClassPropList::FindItem(const QString& Control) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Control() == Control)
            return Items(i);
    return nullptr;
}

bool TClassPropList::SetData(const QString& Value)
{
    for (int i = 0; i < Count(); ++i) {
        TClassProp* p = Items(i);
        // Covers bindings added before the list had a window and those whose window was destroyed.
        // A binding that has a window keeps it.
        if (!p->ParentWindow())
            p->SetParentWindow(fParentWindow.data());
        p->SetData(Value);
    }
    return true;
}

}  // namespace kivo
