#pragma once
// Translation items: one recorded text, list of lines or font property of a
// control on a form, with its value as written and its translation, and the
// lists that hold them. TWideStrings is the small list of wide strings that
// keeps the lines as written.

#include "platform/vcl/PublishedProps.h"
#include "platform/vcl/StringList.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace kivo {

class TTransLangData;

class TWideStrings {
public:
    TWideStrings() = default;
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
    virtual ~TWideStrings() = default;

private:
    void Grow();

    int FCount = 0;
    int FCapacity = 0;
    QList<QString> FList;
};

class TTransListObject;

class TTransItemObject {
public:
    explicit TTransItemObject(TTransListObject* Collection);
    virtual ~TTransItemObject();
    TTransItemObject(const TTransItemObject&) = delete;
    TTransItemObject& operator=(const TTransItemObject&) = delete;

    TTransListObject* Collection() const { return fCollection; }
    int Index() const;
    virtual void Assign(const TTransItemObject& Source);

    // Records the property of ParentObject reached by Hierarchy. An item that
    // finds nothing worth translating removes itself from its list (and is gone).
    virtual void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo);
    virtual void Translate() = 0;
    virtual void TransUpdate();
    virtual void TransRollBack();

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

protected:
    // Looks the property up again on the resolved owner and writes Value.
    // False when there is no owner or property, or it does not take the value.
    bool WriteProp(const QVariant& Value);
    // Removes this item from its list; nothing of the item may be used afterwards.
    void RemoveSelf();

private:
    static QObject* StepInto(QObject* Current, const QString& Part);

    TTransListObject* fCollection;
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
public:
    using TTransItemObject::TTransItemObject;
    void Assign(const TTransItemObject& Source) override;
    void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo) override;
    void Translate() override;
    void TransUpdate() override;
    void TransRollBack() override;

    QString StrDefault;
    QString StrTrans;
};

class TTransStrsItem : public TTransItemObject {
public:
    using TTransItemObject::TTransItemObject;
    void Assign(const TTransItemObject& Source) override;
    void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo) override;
    void Translate() override;
    void TransUpdate() override;
    void TransRollBack() override;

    TStringList StrsTrans;
    TWideStrings StrsDefault;
};

class TTransFontItem : public TTransItemObject {
public:
    using TTransItemObject::TTransItemObject;
    void Assign(const TTransItemObject& Source) override;
    void Setup(const QString& Hierarchy, QObject* ParentObject, const TPropInfo& pPropInfo) override;
    void Translate() override;
    void TransUpdate() override;
    void TransRollBack() override;

    QFont FontDefault;
    QFont FontTrans;
    QString FontNameDefault;
    QString FontNameTrans;
};

class TTransListObject {
public:
    TTransListObject() = default;
    virtual ~TTransListObject();
    TTransListObject(const TTransListObject&) = delete;
    TTransListObject& operator=(const TTransListObject&) = delete;

    // Copies the items and settings of Source (same list kind).
    void Assign(const TTransListObject& Source);

    // A new item at the end: no resolved owner, Topic = LangData's Topic + TopicTag.
    virtual TTransItemObject* Add();
    int Count() const { return static_cast<int>(fItems.size()); }
    TTransItemObject* Items(int Index) const;
    void Delete(int Index);
    void Clear();
    int IndexOf(const TTransItemObject* Item) const;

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

protected:
    virtual std::unique_ptr<TTransItemObject> NewItem() = 0;

private:
    QPointer<QWidget> fParent;
    QStringList fProperties;
    TTransLangData* fLangData = nullptr;
    QString fTopicTag;
    std::vector<std::unique_ptr<TTransItemObject>> fItems;
};

class TTransStrList : public TTransListObject {
public:
    TTransStrList();
    TTransStrItem* Add() override;
    TTransStrItem* Items(int Index) const { return static_cast<TTransStrItem*>(TTransListObject::Items(Index)); }

protected:
    std::unique_ptr<TTransItemObject> NewItem() override;
};

class TTransStrsList : public TTransListObject {
public:
    TTransStrsList();
    TTransStrsItem* Add() override;
    TTransStrsItem* Items(int Index) const { return static_cast<TTransStrsItem*>(TTransListObject::Items(Index)); }

protected:
    std::unique_ptr<TTransItemObject> NewItem() override;
};

class TTransFontList : public TTransListObject {
public:
    TTransFontList();
    TTransFontItem* Add() override;
    TTransFontItem* Items(int Index) const { return static_cast<TTransFontItem*>(TTransListObject::Items(Index)); }

protected:
    std::unique_ptr<TTransItemObject> NewItem() override;
};

}  // namespace kivo
