/*
 * Hands out shared memory records by key and keeps one record for each key in a table under a
 * mutex. Create and Open look in the table first and go through Make only on a miss, still holding
 * the lock, so two threads cannot map the same key side by side. Close and CloseAll give up just
 * the table's reference; a caller that still holds the SdMemPtr keeps the mapping.
 */
#include "comproc/CSdMemMgr.h"

#include "comproc/ComLog.h"

#include <cstdio>
#include <cstring>

namespace hxcom {

CSdMemMgr::~CSdMemMgr()
{
    CloseAll();
}

QString CSdMemMgr::Name(ComWnd key)
{
    if (key == 0)
        return QStringLiteral("SDMAP_PB");
    // The handle is cut to 32 bits and read as signed, so a key of 0xFFFFFFFE gives SDMAP-2.
    return QStringLiteral("SDMAP%1").arg(static_cast<int32_t>(static_cast<uint32_t>(key)));
}

size_t CSdMemMgr::ExpectedSize(ComWnd key)
{
    return key == 0 ? kPushMapSize : kReplyMapSize;
}

SdMemPtr CSdMemMgr::Make(ComWnd key, size_t size, bool create)
{
    auto rec = std::make_shared<SdMemRecord>();
    rec->key = key;
    const QByteArray name = Name(key).toLatin1();
    std::snprintf(rec->name, sizeof rec->name, "%s", name.constData());
    QString error;
    const bool ok = create ? rec->map.create(Name(key), size, &error) : rec->map.open(Name(key), size, &error);
    if (!ok)
        return nullptr;
    // A mapping of another size is not the one the clients and HXCOM agree on.
    if (rec->map.size() != size) {
        WriteLog("CSdMemMgr::%s: Size Mismatch!! [%s] size[%zu] expected[%zu]\n", create ? "Create" : "Open",
                 rec->name, rec->map.size(), size);
        rec->map.close();
        return nullptr;
    }
    return rec;
}

SdMemPtr CSdMemMgr::Create(ComWnd key, size_t size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(key);
    // A recorded mapping is returned as it is; size counts only when a new one is made.
    if (it != records_.end())
        return it->second;
    SdMemPtr rec = Make(key, size, true);
    if (!rec) {
        WriteLog("CSdMemMgr::Create: CreateSharedMemory Error %d\n", static_cast<int32_t>(static_cast<uint32_t>(key)));
        return nullptr;
    }
    records_[key] = rec;
    return rec;
}

SdMemPtr CSdMemMgr::Open(ComWnd key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(key);
    if (it != records_.end())
        return it->second;
    SdMemPtr rec = Make(key, ExpectedSize(key), false);
    if (!rec) {
        WriteLog("CSdMemMgr::Open: OpenSharedMemory Error %d", static_cast<int32_t>(static_cast<uint32_t>(key)));
        return nullptr;
    }
    records_[key] = rec;
    return rec;
}

SdMemPtr CSdMemMgr::Find(ComWnd key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(key);
    return it == records_.end() ? nullptr : it->second;
}

void CSdMemMgr::Close(ComWnd key)
{
    SdMemPtr rec;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = records_.find(key);
        if (it == records_.end())
            return;
        // Moved out so that the last reference, if this is it, is dropped after the lock is
        // released and unmapping holds up no other thread.
        rec = std::move(it->second);
        records_.erase(it);
    }
}

void CSdMemMgr::CloseAll()
{
    std::map<ComWnd, SdMemPtr> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The table is empty for other threads at once; the records go when all leaves scope,
        // outside the lock.
        all.swap(records_);
    }
}

std::vector<ComWnd> CSdMemMgr::Keys() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ComWnd> keys;
    for (const auto& [key, rec] : records_)
        keys.push_back(key);
    return keys;
}

}  // namespace hxcom
