/*
 * Keeps items and their collection linked in both directions. An item adds itself to the list when
 * constructed and takes itself out when destroyed, so deleting an item is enough to remove it. The
 * collection is also the item's QObject parent.
 */
#include "platform/vcl/Collection.h"

#include <algorithm>

namespace kivo {

TCollectionItem::TCollectionItem(TCollection* collection)
    : QObject(collection), collection_(collection)
{
    if (collection_)
        collection_->items_.push_back(this);
}

TCollectionItem::~TCollectionItem()
{
    if (collection_) {
        auto& v = collection_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

int TCollectionItem::Index() const
{
    if (!collection_)
        return -1;
    const auto& v = collection_->items_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : int(it - v.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    if (!collection_)
        return;
    auto& v = collection_->items_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end())
        return;
    // The range is clamped after the removal: in a list of three, SetIndex(9) finds two left and
    // inserts at 2, the end.
    v.erase(it);
    const auto at = std::clamp<std::ptrdiff_t>(Value, 0, std::ptrdiff_t(v.size()));
    v.insert(v.begin() + at, this);
}

bool TCollectionItem::Assign(const QObject* source)
{
    return source == this;
}

TCollection::TCollection(QObject* owner) : QObject(owner) {}

TCollection::~TCollection()
{
    // Must happen here: QObject's destructor would delete leftover items only after items_ is
    // gone, and their destructors would still reach for it.
    Clear();
}

TCollectionItem* TCollection::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[size_t(index)];
}

void TCollection::Clear()
{
    // The list is emptied and each link cut before the delete, so that no item destructor erases
    // from the vector being walked.
    std::vector<TCollectionItem*> old;
    old.swap(items_);
    for (TCollectionItem* item : old) {
        item->collection_ = nullptr;
        delete item;
    }
}

void TCollection::Delete(int index)
{
    if (TCollectionItem* item = Item(index))
        delete item;
}

bool TCollection::Assign(const QObject* source)
{
    auto* src = qobject_cast<const TCollection*>(source);
    if (!src)
        return false;
    // Without this test, Clear would destroy the very items about to be copied.
    if (src == this)
        return true;
    Clear();
    for (TCollectionItem* from : src->items_)
        NewItem()->Assign(from);
    return true;
}

}  // namespace kivo
