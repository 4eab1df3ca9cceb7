#pragma once
// The named shared-memory area of the suite: a header with a directory of up
// to 100 named tables, the tables behind it, and a lock between programs that
// lets in one writer or up to 100 readers. One program opens it as the writer
// (it creates the area and adds the tables), the others as readers.
//
// Everything in the header comes from another program: every offset and size
// is checked against the real mapping before use. A writer that finds the
// area already made keeps its directory and tables; only the writer that
// created it starts from an empty header. A reader or writer that dies while
// holding the lock does not block the others: a dead writer's mutex is taken
// over, a dead reader's count is given back (see platform/win32/SyncObjects.h).

#include "net/UKivoComponent.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kivo {

enum TAccessKind { akReader, akWriter };
enum TShareKeyKind { skFile, skString };

struct TMDB_TABLE {
    char table_name[36];
    std::int32_t table_seq;
    std::int32_t table_pos;
    std::int32_t record_size;
    std::int32_t record_cnt;
    std::int32_t last_pos;
};
static_assert(sizeof(TMDB_TABLE) == 56);

constexpr int kMaxShareTables = 100;

struct TMDB_SHARE {
    std::int32_t share_size;
    std::int32_t total_size;
    std::int32_t table_cnt;
    std::int32_t reserve1;
    std::int32_t reserve2;
    TMDB_TABLE tables[kMaxShareTables + 1];
};
static_assert(sizeof(TMDB_SHARE) == 5676);

using TOnChangeState = std::function<void(QObject* Sender, bool Active)>;

class FileMapping;
class NamedMutex;
class NamedEvent;
class NamedSemaphore;

class TKivoShMem : public TKivoComponent {
    Q_OBJECT
    Q_PROPERTY(QString ShareName READ ShareName WRITE SetShareName)
    Q_PROPERTY(QString ShareFile READ ShareFile WRITE SetShareFile)
    Q_PROPERTY(int ShareSize READ ShareSize WRITE SetShareSize)
    Q_PROPERTY(int ModeAccess READ ModeAccessProp WRITE SetModeAccessProp)
    Q_PROPERTY(int ModeShareKey READ ModeShareKeyProp WRITE SetModeShareKeyProp)

public:
    explicit TKivoShMem(QObject* AOwner = nullptr);
    ~TKivoShMem() override;

    // Opens the area; true when it is open (at once when it already was).
    bool Initialize();
    // Start of the first table named TableName (exact bytes; a stored name
    // ends at a zero or after 36 characters); nullptr when closed, when no
    // table has that name, or when that table does not lie inside the area.
    void* GetSharePtr(const QByteArray& TableName) const;
    // The same start, with the table's extent (record size times record
    // count of its directory entry, checked to lie inside the area) in
    // *Extent; 0 there when the start is nullptr.
    void* GetShareTable(const QByteArray& TableName, std::size_t* Extent) const;
    // Appends a table after the last one; false when closed, when the
    // directory is full, when the name is taken or longer than 36 bytes, or
    // when the table would not fit in the area. Takes no lock.
    bool AddTable(const QByteArray& TableName, int RecordSize, int RecordCnt);

    // The lock: one writer or up to 100 readers. A 101st reader waits for a
    // place. False only when the area is not open or a lock object failed.
    bool BeginRead();
    void EndRead();
    bool BeginWrite();
    void EndWrite();

    // Zeroes the whole area, header included.
    void Clear();

    bool Active() const { return fActive; }
    void* SharePtr() const { return fSharePtr; }
    // The header's table count (0 when closed).
    int TableCnt() const;

    TAccessKind ModeAccess() const { return fModeAccess; }
    void SetModeAccess(TAccessKind Value) { fModeAccess = Value; }
    TShareKeyKind ModeShareKey() const { return FModeShareKey; }
    void SetModeShareKey(TShareKeyKind Value) { FModeShareKey = Value; }
    // The property forms: a value outside the kinds is not taken.
    int ModeAccessProp() const { return int(fModeAccess); }
    void SetModeAccessProp(int Value)
    {
        if (Value == akReader || Value == akWriter)
            fModeAccess = TAccessKind(Value);
    }
    int ModeShareKeyProp() const { return int(FModeShareKey); }
    void SetModeShareKeyProp(int Value)
    {
        if (Value == skFile || Value == skString)
            FModeShareKey = TShareKeyKind(Value);
    }
    QString ShareName() const { return fShareName; }
    void SetShareName(const QString& Value) { fShareName = Value; }
    QString ShareFile() const { return FShareFile; }
    void SetShareFile(const QString& Value) { FShareFile = Value; }
    int ShareSize() const { return fShareSize; }
    void SetShareSize(int Value) { fShareSize = Value; }

    // The share name N of "MAP_" + N and the lock objects, by the rules of
    // ModeShareKey.
    QString EffectiveShareName();

    // The host's handler, raised once when Initialize has opened the area.
    TOnChangeState OnChangeState;

    void AutoStart() override;

signals:
    // Raised right after OnChangeState, for any number of listeners (the
    // account selector listens here, leaving OnChangeState to the host).
    void StateChanged(QObject* Sender, bool Active);

private:
    friend class TKivoShMemDB;
    // A directory entry of that name exists (wherever it lies).
    bool HasTable(const QByteArray& TableName) const;
    // Directory places and bytes left after the last table.
    int PlacesLeft() const;
    std::int64_t SpaceLeft() const;

    void CloseHandles();
    bool LockRead();
    void UnlockRead();
    bool LockWrite();
    void UnlockWrite();
    void Repair();
    // The bytes that tables may use: the declared size, within the mapping.
    std::size_t Limit() const;
    // The table's records lie inside the area, after the header.
    bool TableInside(const TMDB_TABLE& t) const;
    int ValidTableCount() const;

    bool fActive = false;
    TMDB_SHARE* fMDBShare = nullptr;
    TAccessKind fModeAccess = akReader;
    TShareKeyKind FModeShareKey = skFile;
    QString fShareName = QStringLiteral("ZEDEZ");
    QString FShareFile = QStringLiteral("HXSERVER.INF");
    int fShareSize = 65536;
    void* fSharePtr = nullptr;
    std::unique_ptr<FileMapping> fShareHandle;
    std::unique_ptr<NamedMutex> fMutexHandle;
    std::unique_ptr<NamedEvent> fEventHandle;
    std::unique_ptr<NamedSemaphore> fSemphHandle;
    int fReadDepth = 0;   // BeginRead calls not yet ended
    int fWriteDepth = 0;
};

}  // namespace kivo
