#pragma once
// Owned lists of items, in the manner of the component library's collections:
// the collection owns its items, an item knows its collection and index, and
// Assign copies items into new objects of the same class. Binding paths reach
// an item through the invokable count() and item(int) ("Items[2]").

#include <QObject>

#include <vector>

namespace kivo {

class TCollection;

class TCollectionItem : public QObject {
    Q_OBJECT
public:
    // Joins the collection (at its end) when one is given.
    explicit TCollectionItem(TCollection* collection = nullptr);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    int Index() const;
    // Moves the item to that place in its collection (clamped to the ends).
    void SetIndex(int Value);

    // Copies the contents of source. Returns false when the source's class
    // cannot be copied into this one.
    virtual bool Assign(const QObject* source);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

class TCollection : public QObject {
    Q_OBJECT
public:
    explicit TCollection(QObject* owner = nullptr);
    ~TCollection() override;

    int Count() const { return int(items_.size()); }
    TCollectionItem* Item(int index) const;
    void Clear();
    void Delete(int index);

    // Replaces every item by a copy of the items of source (new objects).
    // Returns false when source is not a collection.
    virtual bool Assign(const QObject* source);

    Q_INVOKABLE int count() const { return Count(); }
    Q_INVOKABLE QObject* item(int index) const { return Item(index); }

protected:
    // Creates an empty item of the collection's class, joined to the collection.
    virtual TCollectionItem* NewItem() = 0;

private:
    friend class TCollectionItem;
    std::vector<TCollectionItem*> items_;
};

}  // namespace kivo
