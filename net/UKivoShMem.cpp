#include "net/UKivoShMem.h"

#include "platform/vcl/AppPaths.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/ProfileFile.h"
#include "platform/win32/SyncObjects.h"

#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

namespace kivo {

namespace {

constexpr int kHeaderSize = int(sizeof(TMDB_SHARE));
constexpr int kMaxReaders = 100;
constexpr int kDefaultShareSize = 65536;
// How often a waiting writer looks for readers that died.
constexpr unsigned kWriterSliceMs = 100;

bool SameName(const TMDB_TABLE& t, const QByteArray& name)
{
    const std::size_t len = strnlen(t.table_name, sizeof t.table_name);
    return std::size_t(name.size()) == len && std::memcmp(t.table_name, name.constData(), len) == 0;
}

QString ShownName(const TMDB_TABLE& t)
{
    return QString::fromLatin1(t.table_name, int(strnlen(t.table_name, sizeof t.table_name)));
}

}  // namespace

TKivoShMem::TKivoShMem(QObject* AOwner) : TKivoComponent(AOwner) {}

TKivoShMem::~TKivoShMem()
{
    CloseHandles();
}

void TKivoShMem::CloseHandles()
{
    // Closing gives back what this handle held: a reader's count, the
    // writer's mutex (as abandoned, when held).
    fActive = false;
    fMDBShare = nullptr;
    fSharePtr = nullptr;
    fReadDepth = 0;
    fWriteDepth = 0;
    fShareHandle.reset();
    fSemphHandle.reset();
    fEventHandle.reset();
    fMutexHandle.reset();
}

QString TKivoShMem::EffectiveShareName()
{
    if (FModeShareKey == skFile) {
        const QString file = JoinPath(GetPath(), ToSlashes(FShareFile));
        if (QFileInfo(file).isFile())
            return GetPrivateProfileString(QStringLiteral("MAIN"), QStringLiteral("SHARE_NAME"), QStringLiteral("KIVOSHARE"),
                                           file) +
                   QStringLiteral("_GLOBAL");
    }
    return fShareName;
}

bool TKivoShMem::Initialize()
{
    if (fActive)
        return true;
    const QString n = EffectiveShareName();
    QString error;
    fMutexHandle = std::make_unique<NamedMutex>();
    fEventHandle = std::make_unique<NamedEvent>();
    fSemphHandle = std::make_unique<NamedSemaphore>();
    if (!fMutexHandle->create(QStringLiteral("MTX_") + n, false, &error) ||
        !fEventHandle->create(QStringLiteral("EVT_") + n, true, true, &error) ||
        !fSemphHandle->create(QStringLiteral("SMP_") + n, 0, kMaxReaders, &error)) {
        qWarning("TKivoShMem::Initialize: lock objects of %s: %s", qPrintable(n), qPrintable(error));
        CloseHandles();
        return false;
    }

    fShareHandle = std::make_unique<FileMapping>();
    const QString mapName = QStringLiteral("MAP_") + n;
    bool ok;
    if (fModeAccess == akWriter) {
        if (fShareSize < 1024)
            fShareSize = kDefaultShareSize;
        // A new area gets its header before any reader can see it.
        const std::int32_t size = fShareSize;
        ok = fShareHandle->create(mapName, std::size_t(fShareSize), &error, [size](void* data, std::size_t) {
            static_cast<TMDB_SHARE*>(data)->share_size = size;
        });
        if (!ok)
            qWarning("TKivoShMem::Initialize: %s", qPrintable(error));
    } else {
        // No area yet is the usual case of a reader that came first: no log.
        ok = fShareHandle->open(mapName, std::size_t(kHeaderSize), &error);
    }
    if (!ok) {
        CloseHandles();
        return false;
    }
    fSharePtr = fShareHandle->data();
    fMDBShare = static_cast<TMDB_SHARE*>(fSharePtr);
    const std::size_t real = std::min<std::size_t>(fShareHandle->size(), INT_MAX);

    if (fModeAccess != akWriter || fShareHandle->existed()) {
        // The directory belongs to whoever made the area; take it as it is
        // once its declared size is found to be true. Under the mutex, so as
        // not to read a header that a writer is clearing; the mutex alone, so
        // that 100 readers inside do not hold up an opening.
        if (fMutexHandle->wait(kInfinite) == WaitResult::Failed) {
            CloseHandles();
            return false;
        }
        const std::int32_t declared = fMDBShare->share_size;
        const std::int32_t count = fMDBShare->table_cnt;
        fMutexHandle->release();
        if (declared >= kHeaderSize && std::size_t(declared) <= real) {
            fShareSize = declared;
        } else if (fModeAccess == akWriter && declared == 0 && count == 0) {
            // An area cleared by its writer: this writer takes it on.
            LockWrite();
            fShareSize = int(real);
            fMDBShare->share_size = fShareSize;
            UnlockWrite();
        } else {
            qWarning("TKivoShMem::Initialize: %s declares %d bytes, the mapping holds %zu", qPrintable(mapName),
                     int(declared), real);
            CloseHandles();
            return false;
        }
    }

    fActive = true;
    if (OnChangeState)
        OnChangeState(this, true);
    emit StateChanged(this, true);
    return true;
}

void TKivoShMem::AutoStart()
{
    TKivoComponent::AutoStart();
    Initialize();
}

std::size_t TKivoShMem::Limit() const
{
    if (!fShareHandle)
        return 0;
    return std::min<std::size_t>(fShareHandle->size(), std::size_t(std::max(fShareSize, 0)));
}

bool TKivoShMem::TableInside(const TMDB_TABLE& t) const
{
    if (t.table_pos < kHeaderSize || t.record_size < 0 || t.record_cnt < 0)
        return false;
    const std::int64_t end = std::int64_t(t.table_pos) + std::int64_t(t.record_size) * t.record_cnt;
    return end <= std::int64_t(Limit());
}

int TKivoShMem::TableCnt() const
{
    return fMDBShare ? fMDBShare->table_cnt : 0;
}

int TKivoShMem::ValidTableCount() const
{
    return std::clamp<int>(__atomic_load_n(&fMDBShare->table_cnt, __ATOMIC_ACQUIRE), 0, kMaxShareTables + 1);
}

void* TKivoShMem::GetSharePtr(const QByteArray& TableName) const
{
    std::size_t extent = 0;
    return GetShareTable(TableName, &extent);
}

void* TKivoShMem::GetShareTable(const QByteArray& TableName, std::size_t* Extent) const
{
    *Extent = 0;
    if (!fActive)
        return nullptr;
    const int n = ValidTableCount();
    for (int i = 0; i < n; ++i) {
        // A copy: the entry may change under us while we check it.
        TMDB_TABLE t;
        std::memcpy(&t, &fMDBShare->tables[i], sizeof t);
        if (!SameName(t, TableName))
            continue;
        if (!TableInside(t)) {
            qWarning("TKivoShMem::GetSharePtr: table %s at %d (%d x %d) lies outside the area of %zu bytes",
                     qPrintable(ShownName(t)), int(t.table_pos), int(t.record_size), int(t.record_cnt), Limit());
            return nullptr;
        }
        *Extent = std::size_t(std::int64_t(t.record_size) * t.record_cnt);
        return static_cast<char*>(fSharePtr) + t.table_pos;
    }
    return nullptr;
}

bool TKivoShMem::AddTable(const QByteArray& TableName, int RecordSize, int RecordCnt)
{
    if (!fActive)
        return false;
    const int n = fMDBShare->table_cnt;
    if (n < 0 || n >= kMaxShareTables)
        return false;
    if (TableName.size() > int(sizeof(TMDB_TABLE::table_name)) || RecordSize < 0 || RecordCnt < 0)
        return false;
    for (int i = 0; i < n; ++i) {
        if (SameName(fMDBShare->tables[i], TableName))
            return false;
    }
    std::int64_t pos = kHeaderSize;
    if (n > 0) {
        TMDB_TABLE last;
        std::memcpy(&last, &fMDBShare->tables[n - 1], sizeof last);
        if (!TableInside(last)) {
            qWarning("TKivoShMem::AddTable: the last table %s lies outside the area", qPrintable(ShownName(last)));
            return false;
        }
        pos = std::int64_t(last.table_pos) + std::int64_t(last.record_size) * last.record_cnt;
    }
    const std::int64_t end = pos + std::int64_t(RecordSize) * RecordCnt;
    if (end > std::int64_t(Limit())) {
        qWarning("TKivoShMem::AddTable: table %s of %d x %d bytes does not fit in the area of %zu bytes",
                 TableName.constData(), RecordSize, RecordCnt, Limit());
        return false;
    }
    TMDB_TABLE& t = fMDBShare->tables[n];
    std::memset(&t, 0, sizeof t);
    std::memcpy(t.table_name, TableName.constData(), std::size_t(TableName.size()));
    t.table_pos = std::int32_t(pos);
    t.record_size = RecordSize;
    t.record_cnt = RecordCnt;
    // The entry is whole before readers can count it.
    __atomic_store_n(&fMDBShare->table_cnt, n + 1, __ATOMIC_RELEASE);
    return true;
}

bool TKivoShMem::HasTable(const QByteArray& TableName) const
{
    if (!fActive)
        return false;
    const int n = ValidTableCount();
    for (int i = 0; i < n; ++i) {
        if (SameName(fMDBShare->tables[i], TableName))
            return true;
    }
    return false;
}

int TKivoShMem::PlacesLeft() const
{
    if (!fActive)
        return 0;
    const int n = fMDBShare->table_cnt;
    return n < 0 || n > kMaxShareTables ? 0 : kMaxShareTables - n;
}

std::int64_t TKivoShMem::SpaceLeft() const
{
    if (!fActive)
        return 0;
    const int n = fMDBShare->table_cnt;
    if (n < 0 || n > kMaxShareTables)
        return 0;
    std::int64_t pos = kHeaderSize;
    if (n > 0) {
        TMDB_TABLE last;
        std::memcpy(&last, &fMDBShare->tables[n - 1], sizeof last);
        if (!TableInside(last))
            return 0;
        pos = std::int64_t(last.table_pos) + std::int64_t(last.record_size) * last.record_cnt;
    }
    return std::max<std::int64_t>(0, std::int64_t(Limit()) - pos);
}

void TKivoShMem::Clear()
{
    if (fActive)
        std::memset(fSharePtr, 0, Limit());
}

// ---- the lock
//
// The semaphore counts the active readers and the manual-reset event is set
// while there is none; both change only under the mutex. A writer holds the
// mutex while the event is set. The readers count themselves with undo, so the
// count of one that dies is given back, and a waiting writer that then finds
// the count at 0 sets the event itself.

bool TKivoShMem::LockRead()
{
    for (;;) {
        const WaitResult r = fMutexHandle->wait(kInfinite);
        if (r == WaitResult::Failed)
            return false;
        if (r == WaitResult::Abandoned)
            Repair();
        int previous = 0;
        if (fSemphHandle->release(1, &previous, true)) {
            if (previous == 0)
                fEventHandle->reset();
            fMutexHandle->release();
            ++fReadDepth;
            return true;
        }
        // 100 readers inside: wait for a place rather than miscount.
        fMutexHandle->release();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TKivoShMem::UnlockRead()
{
    if (fReadDepth <= 0)
        return;
    const WaitResult r = fMutexHandle->wait(kInfinite);
    if (r == WaitResult::Failed)
        return;
    --fReadDepth;
    fSemphHandle->wait(0, true);
    // Another reader left? Try to take one more unit and give it back.
    if (fSemphHandle->wait(0, true) == WaitResult::Signalled)
        fSemphHandle->release(1, nullptr, true);
    else
        fEventHandle->set();
    fMutexHandle->release();
}

bool TKivoShMem::LockWrite()
{
    for (;;) {
        const WaitResult r = fMutexHandle->wait(kInfinite);
        if (r == WaitResult::Failed)
            return false;
        if (fEventHandle->wait(0) == WaitResult::Signalled || fSemphHandle->count() == 0) {
            fEventHandle->set();
            ++fWriteDepth;
            return true;
        }
        fMutexHandle->release();
        fEventHandle->wait(kWriterSliceMs);
    }
}

void TKivoShMem::UnlockWrite()
{
    if (fWriteDepth <= 0)
        return;
    --fWriteDepth;
    fMutexHandle->release();
}

void TKivoShMem::Repair()
{
    // Under the mutex, after its owner died: the event follows the count.
    if (fSemphHandle->count() == 0)
        fEventHandle->set();
    else
        fEventHandle->reset();
}

bool TKivoShMem::BeginRead()
{
    return fActive && LockRead();
}

void TKivoShMem::EndRead()
{
    if (fActive)
        UnlockRead();
}

bool TKivoShMem::BeginWrite()
{
    return fActive && LockWrite();
}

void TKivoShMem::EndWrite()
{
    if (fActive)
        UnlockWrite();
}

}  // namespace kivo
