#pragma once
// Control bindings: one property of one object reachable from a window, named
// by a dotted path and a property name, read and written as fixed-width text.
// Transaction fields take request values from controls and put reply values
// into them through these.

#include "platform/vcl/Collection.h"
#include "platform/vcl/PublishedProps.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kivo {

class TClassPropList;

class TClassProp : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int PropType READ PropType WRITE SetPropType)
    Q_PROPERTY(QString Control READ Control WRITE SetControl)
    Q_PROPERTY(QString PropName READ PropName WRITE SetPropName)
    Q_PROPERTY(QObject* ParentWindow READ ParentWindow WRITE SetParentWindow)
public:
    explicit TClassProp(TClassPropList* collection = nullptr);

    bool Assign(const QObject* source) override;

    // The property's value as text Length wide (integers zero-padded, floats
    // with FixedPos decimals, texts blank-padded); Length blanks when nothing
    // can be read.
    QString GetData(int Length, int FixedPos);
    // Writes the value into the property. The result is always false.
    bool SetData(const QString& Value);

    // The target the path leads to, resolved on first use and kept while it lives.
    QObject* FieldObj();

    int PropType() const { return int(fPropType); }
    void SetPropType(int kind) { fPropType = TTypeKind(kind); }
    QString Control() const { return fControl; }
    void SetControl(const QString& path) { fControl = path; }
    QString PropName() const { return fPropName; }
    void SetPropName(const QString& name) { fPropName = name; }
    QObject* ParentWindow() const { return fParentWindow.data(); }
    void SetParentWindow(QObject* window) { fParentWindow = window; }

private:
    QObject* Resolve();
    int PropIndex();

    QPointer<QObject> fFieldObj;
    TTypeKind fPropType = TTypeKind::tkUnknown;
    QString fControl;
    QString fPropName;
    QPointer<QObject> fParentWindow;
    // Property index of PropName on the target's class, kept with the target.
    const QMetaObject* fMeta = nullptr;
    int fPropIndex = -1;
};

class TClassPropList : public TCollection {
    Q_OBJECT
public:
    explicit TClassPropList(QObject* AOwner = nullptr);

    TClassProp* Add();
    TClassProp* Items(int index) const { return static_cast<TClassProp*>(Item(index)); }
    // The first binding whose Control equals the text; nil when none.
    TClassProp* FindItem(const QString& Control) const;
    // Writes the value through every binding; returns true.
    bool SetData(const QString& Value);

    QObject* Owner() const { return fOwner; }
    QObject* ParentWindow() const { return fParentWindow.data(); }
    void SetParentWindow(QObject* window) { fParentWindow = window; }

protected:
    TCollectionItem* NewItem() override { return Add(); }

private:
    QObject* fOwner;
    QPointer<QObject> fParentWindow;
};

// The type kind of a property of the given meta type.
TTypeKind TypeKindOf(const QMetaProperty& prop);
// The component of that name that owner owns: a form owns every component on
// it, whatever widget holds it, except what frames on it own. Names compare
// without regard to letter case, as component names do.
QObject* FindOwnedComponent(QObject* owner, const QString& name);

}  // namespace kivo
