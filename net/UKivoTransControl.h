#pragma once
// Translation items: one recorded text, list of lines or font property of a
// control on a form, with its value as written and its translation, and the
// collections that hold them. TWideStrings keeps the lines as written.

#include "platform/vcl/Collection.h"
#include "platform/vcl/PublishedProps.h"
#include "platform/vcl/StringList.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kivo {

class TTransLangData;

// ---------------------------------------------------------------- TWideStrings

class TWideStrings {
public:
    TWideStrings() = default;
    virtual ~TWideStrings() = default;
    void Assign(const TWideStrings& Source);

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    int Add(const QString& S);
    // Empty outside 0..Count()-1.
    QString Get(int Index) const;
    void Clear();
    // Every line followed by CR LF.
    virtual QString GetTextStr() const;
    // Lines end at CR, LF, CR LF, U+2028 and U+2029.
    virtual void SetTextStr(const QString& Value);
    QString Text() const { return GetTextStr(); }
    void SetText(const QString& Value) { SetTextStr(Value); }
    QStringList ToStringList() const;

private:
    void Grow();

    int FCount = 0;
    int FCapacity = 0;
    QList<QString> FList;
};

// ------------------------------------------------------------------ the items

class TTransListObject;

class TTransItemObject : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QObject* Parent READ ParentObjectProp WRITE SetParentObjectProp)
    Q_PROPERTY(bool Transed READ Transed WRITE SetTransed)
    Q_PROPERTY(QString Topic READ Topic WRITE SetTopic)
    Q_PROPERTY(QString Hierarchy READ Hierarchy WRITE SetHierarchy)
    Q_PROPERTY(QString PropName READ PropName WRITE SetPropName)
    Q_PROPERTY(QString TypeName READ TypeName WRITE SetTypeName)
    Q_PROPERTY(int TypeKind READ TypeKindProp WRITE SetTypeKindProp)
public:
    explicit TTransItemObject(TTransListObject* Collection = nullptr);
    ~TTransItemObject() override;

    bool Assign(const QObject* Source) override;

    // Records the property of ParentObject reached by Hierarchy. An item that
    // finds nothing worth translating removes itself from its list (and is gone).
    virtual void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo);
    virtual void Translate() {}
    virtual void TransUpdate() {}
    virtual void TransRollBack() {}

    // True when the text has a double-byte character in the ANSI code page.
    static bool CheckStr(const QByteArray& sData);
    static bool CheckStr(const QString& sData);

    bool Active() const { return fActive; }
    void SetActive(bool Value) { fActive = Value; }
    QWidget* Parent() const { return fParent; }
    void SetParent(QWidget* Value);
    bool Transed() const { return fTransed; }
    void SetTransed(bool Value) { fTransed = Value; }
    const QString& Topic() const { return fTopic; }
    void SetTopic(const QString& Value) { fTopic = Value; }
    const QString& Hierarchy() const { return fHierarchy; }
    void SetHierarchy(const QString& Value);
    // The owner of the property, resolved from Parent and Hierarchy once.
    QObject* ParentObject();
    void SetParentObject(QObject* Value) { fParentObject = Value; }
    const TTypeInfo& pTyInfo() const { return fpTyInfo; }
    const TPropInfo& pPrInfo() const { return fpPrInfo; }
    const QString& PropName() const { return fPropName; }
    void SetPropName(const QString& Value) { fPropName = Value; }
    const QString& TypeName() const { return fTypeName; }
    void SetTypeName(const QString& Value) { fTypeName = Value; }
    TTypeKind TypeKind() const { return fTypeKind; }
    void SetTypeKind(TTypeKind Value) { fTypeKind = Value; }
    TTransLangData* LangData() const { return fLangData; }
    void SetLangData(TTransLangData* Value) { fLangData = Value; }

    // The property forms: Parent takes a window control only; a kind outside
    // the kinds is not taken.
    QObject* ParentObjectProp() const { return fParent; }
    void SetParentObjectProp(QObject* Value)
    {
        if (!Value || Value->isWidgetType())
            SetParent(static_cast<QWidget*>(Value));
    }
    int TypeKindProp() const { return int(fTypeKind); }
    void SetTypeKindProp(int Value)
    {
        if (Value >= int(TTypeKind::tkUnknown) && Value <= int(TTypeKind::tkUString))
            fTypeKind = TTypeKind(Value);
    }

protected:
    // Looks the property up again on the resolved owner and writes Value.
    // False when there is no owner or property, or it does not take the value.
    bool WriteProp(const QVariant& Value);
    // Removes this item from its list; nothing of the item may be used afterwards.
    void RemoveSelf();

private:
    static QObject* StepInto(QObject* Current, const QString& Part);

    bool fActive = true;
    QPointer<QWidget> fParent;
    bool fTransed = false;
    QString fTopic;
    QString fHierarchy;
    QPointer<QObject> fParentObject;
    TTypeInfo fpTyInfo;
    TPropInfo fpPrInfo;
    QString fPropName;
    QString fTypeName;
    TTypeKind fTypeKind = TTypeKind::tkUnknown;
    TTransLangData* fLangData = nullptr;
};

class TTransStrItem : public TTransItemObject {
    Q_OBJECT
public:
    using TTransItemObject::TTransItemObject;
    bool Assign(const QObject* Source) override;
    void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo) override;
    void Translate() override;
    void TransUpdate() override;
    void TransRollBack() override;

    QString StrDefault;
    QString StrTrans;
};

class TTransStrsItem : public TTransItemObject {
    Q_OBJECT
public:
    using TTransItemObject::TTransItemObject;
    bool Assign(const QObject* Source) override;
    void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo) override;
    void Translate() override;
    void TransUpdate() override;
    void TransRollBack() override;

    TStringList StrsTrans;
    TWideStrings StrsDefault;
};

class TTransFontItem : public TTransItemObject {
    Q_OBJECT
public:
    using TTransItemObject::TTransItemObject;
    bool Assign(const QObject* Source) override;
    void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo) override;
    void Translate() override;
    void TransUpdate() override;
    void TransRollBack() override;

    QFont FontDefault;
    QFont FontTrans;
    QString FontNameDefault;
    QString FontNameTrans;
};

// ------------------------------------------------------------------ the lists

class TTransListObject : public TCollection {
    Q_OBJECT
    Q_PROPERTY(QStringList Properties READ Properties WRITE SetProperties)
    Q_PROPERTY(QString TopicTag READ TopicTag WRITE SetTopicTag)
public:
    explicit TTransListObject(QObject* AOwner = nullptr);

    // Copies the items and settings of Source (a list of the same kind).
    bool Assign(const QObject* Source) override;

    // A new item at the end: no resolved owner, Topic = LangData's Topic + TopicTag.
    virtual TTransItemObject* Add();
    TTransItemObject* Items(int Index) const { return static_cast<TTransItemObject*>(Item(Index)); }

    QWidget* Parent() const { return fParent; }
    void SetParent(QWidget* Value) { fParent = Value; }
    const QStringList& Properties() const { return fProperties; }
    void SetProperties(const QStringList& Value) { fProperties = Value; }
    // Whether the list takes a property of this type (letter case ignored).
    bool Takes(const QString& TypeName) const;
    TTransLangData* LangData() const { return fLangData; }
    void SetLangData(TTransLangData* Value) { fLangData = Value; }
    const QString& TopicTag() const { return fTopicTag; }
    void SetTopicTag(const QString& Value) { fTopicTag = Value; }

private:
    QPointer<QWidget> fParent;
    QStringList fProperties;
    TTransLangData* fLangData = nullptr;
    QString fTopicTag;
};

class TTransStrList : public TTransListObject {
    Q_OBJECT
public:
    explicit TTransStrList(QObject* AOwner = nullptr);
    TTransStrItem* Add() override;
    TTransStrItem* Items(int Index) const { return static_cast<TTransStrItem*>(Item(Index)); }

protected:
    TCollectionItem* NewItem() override { return new TTransStrItem(this); }
};

class TTransStrsList : public TTransListObject {
    Q_OBJECT
public:
    explicit TTransStrsList(QObject* AOwner = nullptr);
    TTransStrsItem* Add() override;
    TTransStrsItem* Items(int Index) const { return static_cast<TTransStrsItem*>(Item(Index)); }

protected:
    TCollectionItem* NewItem() override { return new TTransStrsItem(this); }
};

class TTransFontList : public TTransListObject {
    Q_OBJECT
public:
    explicit TTransFontList(QObject* AOwner = nullptr);
    TTransFontItem* Add() override;
    TTransFontItem* Items(int Index) const { return static_cast<TTransFontItem*>(Item(Index)); }

protected:
    TCollectionItem* NewItem() override { return new TTransFontItem(this); }
};

}  // namespace kivo
