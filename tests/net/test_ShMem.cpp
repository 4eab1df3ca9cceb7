/*
 * Exercises a named shared-memory area with a table directory, and the reader and writer lock
 * around it, both inside this program and against child programs. Tests make a fresh share name,
 * configure one or more TKivoShMem objects on it and call Initialize, with the writer first
 * because a reader cannot create the area. Tables are added through a writer and looked up through
 * any object on the same name, so both sides work on one live directory. Some tests write into the
 * header directly to play a damaged area. The lock tests follow the number of active readers
 * through the named semaphore, and use children driven by one-line commands where a separate
 * process matters.
 */
#include "net/UKivoShMem.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/FileMapping.h"
#include "platform/win32/SyncObjects.h"
#include "tests/support/LineChild.h"
#include "tests/support/TempHome.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kivo;
using kivo::test::LineChild;

namespace {

// The process id and eight random hex digits keep tests, and test programs running side by side,
// from meeting in the same system-wide objects. With a shared name, a writer would find another
// test's tables instead of an empty area.
QString UniqueShare()
{
    return QStringLiteral("T%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Returns a configured object that is still closed, so the caller decides when it opens and can
// attach handlers first. The skString mode makes the given name count as it stands; in the default
// mode an HXSERVER.INF file can replace it, as ShareNameRules shows.
std::unique_ptr<TKivoShMem> Area(const QString& share, TAccessKind access, int size = 65536)
{
    auto m = std::make_unique<TKivoShMem>();
    m->SetModeShareKey(skString);
    m->SetShareName(share);
    m->SetModeAccess(access);
    m->SetShareSize(size);
    return m;
}

// Gives a writable view of the live header, not a copy: a change made through it is seen at once
// by every object on the same area. Call it after Initialize has succeeded.
TMDB_SHARE* Header(const TKivoShMem& m)
{
    return static_cast<TMDB_SHARE*>(m.SharePtr());
}

// A program of its own that holds the area: the tool, told the share name.
std::unique_ptr<LineChild> Tool(const QString& share, const char* access)
{
    auto c = std::make_unique<LineChild>(QStringLiteral("kivo_shmem_tool"));
    // These checks are EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. The name has to be sent before the open command,
    // which uses it.
    EXPECT_TRUE(c->started());
    EXPECT_EQ(c->ask(QStringLiteral("name ") + share), QStringLiteral("ok"));
    EXPECT_TRUE(c->ask(QStringLiteral("open ") + QLatin1String(access)).startsWith(QLatin1String("ok"))) << access;
    return c;
}

}  // namespace

// ---- opening and the header

TEST(ShMem, SizesAndOpening)
{
    const QString share = UniqueShare();
    auto reader = Area(share, akReader);
    int changes = 0;
    // Both handlers add to the same counter, so the expected numbers below are totals for reader
    // and writer together. A failed opening adds nothing.
    reader->OnChangeState = [&](QObject*, bool) { ++changes; };
    EXPECT_FALSE(reader->Initialize());  // before the writer
    EXPECT_FALSE(reader->Active());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(reader->GetSharePtr("X"), nullptr);
    EXPECT_FALSE(reader->AddTable("X", 1, 1));
    EXPECT_FALSE(reader->BeginRead());

    // Asks for 500 bytes, less than the header alone takes, and gets the 65536 minimum, both in
    // the property and in the shared header.
    auto writer = Area(share, akWriter, 500);
    QObject* sender = nullptr;
    bool active = false;
    writer->OnChangeState = [&](QObject* s, bool a) {
        sender = s;
        active = a;
        ++changes;
    };
    ASSERT_TRUE(writer->Initialize());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, writer.get());
    EXPECT_TRUE(active);
    EXPECT_EQ(writer->ShareSize(), 65536);
    EXPECT_EQ(Header(*writer)->share_size, 65536);
    EXPECT_EQ(writer->TableCnt(), 0);
    EXPECT_TRUE(writer->Initialize());  // already open: no second event
    EXPECT_EQ(changes, 1);

    // A reader's own size has no effect: it asks for 123 and takes on the 65536 of the area it
    // finds. Its opening is the second event in total.
    reader->SetShareSize(123);
    ASSERT_TRUE(reader->Initialize());
    EXPECT_EQ(reader->ShareSize(), 65536);
    EXPECT_EQ(changes, 2);
}

// Tables lie back to back behind a 5676-byte header. ACCNT starts at 5676 and takes 112 * 10 =
// 1120 bytes, so KSPCODE starts at 6796. Lookup compares the whole name with its case, so neither
// a prefix nor a longer name matches.
TEST(ShMem, TablePositionsDuplicatesAndNames)
{
    const QString share = UniqueShare();
    auto w = Area(share, akWriter);
    ASSERT_TRUE(w->Initialize());
    ASSERT_TRUE(w->AddTable("ACCNT", 112, 10));
    ASSERT_TRUE(w->AddTable("KSPCODE", 80, 3));
    EXPECT_FALSE(w->AddTable("KSPCODE", 80, 3));
    EXPECT_EQ(w->TableCnt(), 2);
    const TMDB_SHARE* h = Header(*w);
    EXPECT_EQ(h->tables[0].table_pos, 5676);
    EXPECT_EQ(h->tables[1].table_pos, 6796);
    EXPECT_EQ(h->tables[1].record_size, 80);
    EXPECT_EQ(h->tables[1].record_cnt, 3);
    EXPECT_EQ(h->tables[1].table_seq, 0);
    EXPECT_EQ(h->tables[1].last_pos, 0);

    auto r = Area(share, akReader);
    ASSERT_TRUE(r->Initialize());
    const char* base = static_cast<const char*>(r->SharePtr());
    // The area may be mapped at a different address in each object, so positions are stored as
    // offsets and checked against the reader's own base.
    EXPECT_EQ(static_cast<const char*>(r->GetSharePtr("ACCNT")), base + 5676);
    EXPECT_EQ(static_cast<const char*>(r->GetSharePtr("KSPCODE")), base + 6796);
    EXPECT_EQ(r->GetSharePtr("kspcode"), nullptr);
    EXPECT_EQ(r->GetSharePtr("KSPCOD"), nullptr);
    EXPECT_EQ(r->GetSharePtr("KSPCODEX"), nullptr);

    // Names fill all 36 bytes at most.
    const QByteArray n36(36, 'N');
    // A 36-byte name leaves no room for a terminating zero, so lookup has to stop at the field's
    // width. The reader was opened before this table was added and still finds it, because it
    // reads the shared directory on each lookup.
    EXPECT_TRUE(w->AddTable(n36, 1, 1));
    EXPECT_NE(r->GetSharePtr(n36), nullptr);
    EXPECT_FALSE(w->AddTable(QByteArray(37, 'M'), 1, 1));
    EXPECT_FALSE(w->AddTable("NEG", -1, 1));
    EXPECT_FALSE(w->AddTable("NEG", 1, -1));
}

// The minimum area leaves 65536 - 5676 = 59860 bytes for tables, so 59861 is refused and 59860
// fits exactly.
TEST(ShMem, AddTableRefusesWhatDoesNotFit)
{
    auto w = Area(UniqueShare(), akWriter);
    ASSERT_TRUE(w->Initialize());
    EXPECT_FALSE(w->AddTable("BIG", 59861, 1));
    // The product is 2^60, whose low 32 bits are all zero. Multiplied in 32 bits it would look
    // like an empty table and pass the check.
    EXPECT_FALSE(w->AddTable("HUGE", 1 << 30, 1 << 30));  // no overflow either
    EXPECT_TRUE(w->AddTable("ALL", 59860, 1));
    EXPECT_FALSE(w->AddTable("ONEMORE", 1, 1));
    // A table of no bytes still fits when the area is full. It takes a directory entry, so the
    // count becomes 2.
    EXPECT_TRUE(w->AddTable("EMPTY", 0, 0));
    EXPECT_EQ(w->TableCnt(), 2);

    // Here the directory runs out, not the memory: 100 one-byte tables use 100 of the 59860 bytes,
    // and the 101st is refused for want of an entry.
    auto full = Area(UniqueShare(), akWriter);
    ASSERT_TRUE(full->Initialize());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(full->AddTable("T" + QByteArray::number(i), 1, 1)) << i;
    EXPECT_FALSE(full->AddTable("T100", 1, 1));
    EXPECT_EQ(full->TableCnt(), 100);
}

// Another process can write anything into the directory, so an entry is checked against the mapped
// area before a pointer is made from it. AddTable is refused too, since the place of the next
// table follows from the entries before it.
TEST(ShMem, EntriesOutsideTheAreaAreNotReturned)
{
    const QString share = UniqueShare();
    auto w = Area(share, akWriter);
    ASSERT_TRUE(w->Initialize());
    ASSERT_TRUE(w->AddTable("GOOD", 100, 2));
    auto r = Area(share, akReader);
    ASSERT_TRUE(r->Initialize());

    // Another program wrote a broken directory entry.
    struct Case {
        const char* what;
        std::int32_t pos, size, count;
    } const cases[] = {
        {"beyond the end", 65000, 100, 10},
        {"inside the header", 100, 10, 1},
        {"negative position", -8, 1, 1},
        {"negative size", 6000, -1, 1},
        {"negative count", 6000, 1, -1},
        {"overflowing product", 6000, 1 << 30, 1 << 30},
    };
    // A reference into shared memory: the assignments in the loop change what the reader sees on
    // its next lookup. The NEXT names all stay below 36 bytes, so a refusal comes from the broken
    // entry and not from the name.
    TMDB_TABLE& e = Header(*w)->tables[0];
    for (const Case& c : cases) {
        e.table_pos = c.pos;
        e.record_size = c.size;
        e.record_cnt = c.count;
        EXPECT_EQ(r->GetSharePtr("GOOD"), nullptr) << c.what;
        EXPECT_FALSE(w->AddTable(QByteArray("NEXT") + c.what, 1, 1)) << c.what;
    }
    // 65336 + 100 * 2 = 65536, so the end check has to allow equality. One byte more would be
    // outside.
    e.table_pos = 65536 - 200;
    e.record_size = 100;
    e.record_cnt = 2;
    EXPECT_NE(r->GetSharePtr("GOOD"), nullptr);  // ends exactly at the end

    // A table count beyond the directory reads only the directory.
    Header(*w)->table_cnt = 1000000;
    EXPECT_EQ(r->GetSharePtr("MISSING"), nullptr);
    EXPECT_NE(r->GetSharePtr("GOOD"), nullptr);
    EXPECT_FALSE(w->AddTable("MORE", 1, 1));
}

// The size in the header is shared data and may disagree with the real mapping. Opening refuses a
// size larger than the area or smaller than the 5676-byte header, and Clear goes by the real size,
// because following a declared 1 GiB would run off the mapping.
TEST(ShMem, DeclaredSizeIsCheckedAndClearStaysInside)
{
    const QString share = UniqueShare();
    auto w = Area(share, akWriter);
    ASSERT_TRUE(w->Initialize());
    ASSERT_TRUE(w->AddTable("A", 10, 1));
    std::memset(static_cast<char*>(w->GetSharePtr("A")), 7, 10);

    Header(*w)->share_size = 1 << 30;
    auto r = Area(share, akReader);
    EXPECT_FALSE(r->Initialize());
    Header(*w)->share_size = 100;  // smaller than the header
    EXPECT_FALSE(r->Initialize());

    Header(*w)->share_size = 1 << 30;
    w->Clear();  // only the real area
    EXPECT_EQ(Header(*w)->share_size, 0);
    // Offset 5676 is the first byte of table A, which held 7 before, so the clearing covers table
    // data as well as the header.
    EXPECT_EQ(static_cast<const char*>(w->SharePtr())[5676], 0);
}

TEST(ShMem, WriterOpeningAnExistingAreaKeepsItsTables)
{
    const QString share = UniqueShare();
    auto first = Area(share, akWriter, 200000);
    ASSERT_TRUE(first->Initialize());
    ASSERT_TRUE(first->AddTable("KSPCODE", 112, 4));
    std::memcpy(first->GetSharePtr("KSPCODE"), "005930", 6);

    // The size request is a lower limit for an area that exists: 1000 is met by 200000, while the
    // 300000 asked for below is not.
    auto second = Area(share, akWriter, 1000);  // asks for less: takes the area as it is
    ASSERT_TRUE(second->Initialize());
    EXPECT_EQ(second->TableCnt(), 1);
    EXPECT_EQ(second->ShareSize(), 200000);
    ASSERT_NE(second->GetSharePtr("KSPCODE"), nullptr);
    EXPECT_EQ(std::memcmp(second->GetSharePtr("KSPCODE"), "005930", 6), 0);
    EXPECT_TRUE(second->AddTable("FUTCODE", 912, 1));
    // The table was added through the second object, and the first one counts it without
    // reopening.
    EXPECT_EQ(first->TableCnt(), 2);

    // A writer that needs more than the area holds gets nothing.
    auto third = Area(share, akWriter, 300000);
    EXPECT_FALSE(third->Initialize());

    // After its writer cleared it, a writer takes the area on afresh.
    first->Clear();
    auto fourth = Area(share, akWriter);
    ASSERT_TRUE(fourth->Initialize());
    // Clear set the declared size to 0, so the 200000 comes from the area itself and not from the
    // old header or from the 65536 asked for.
    EXPECT_EQ(fourth->ShareSize(), 200000);
    EXPECT_EQ(fourth->TableCnt(), 0);
}

// In the default mode the name set by hand holds until HXSERVER.INF exists in the path. A file
// without a share name then gives KIVOSHARE_GLOBAL, and one with a name gives that name plus
// _GLOBAL. The file is looked up again on each call, so the same object changes its answer as the
// file appears.
TEST(ShMem, ShareNameRules)
{
    test::TempHome home;
    TKivoShMem m;
    m.SetPath(home.path());
    EXPECT_EQ(m.EffectiveShareName(), QStringLiteral("ZEDEZ"));
    m.SetShareName(QStringLiteral("OTHER"));
    EXPECT_EQ(m.EffectiveShareName(), QStringLiteral("OTHER"));
    home.write(QStringLiteral("HXSERVER.INF"), "[MAIN]\r\nSYSTEM_NAME=X\r\n");
    EXPECT_EQ(m.EffectiveShareName(), QStringLiteral("KIVOSHARE_GLOBAL"));
    m.SetModeShareKey(skString);
    EXPECT_EQ(m.EffectiveShareName(), QStringLiteral("OTHER"));

    // The file's name makes the objects' names.
    const QString share = UniqueShare();
    // The decoy under [server] shows that the key counts in the main section alone. The different
    // case and the spaces around the equals sign must not matter.
    home.write(QStringLiteral("HXSERVER.INF"), "[server]\r\nSHARE_NAME=NO\r\n[Main]\r\nshare_name = " + share.toLatin1() + "\r\n");
    TKivoShMem w;
    w.SetPath(home.path());
    w.SetModeAccess(akWriter);
    EXPECT_EQ(w.EffectiveShareName(), share + QStringLiteral("_GLOBAL"));
    ASSERT_TRUE(w.Initialize());
    FileMapping map;
    EXPECT_TRUE(map.open(QStringLiteral("MAP_") + share + QStringLiteral("_GLOBAL"), 65536));
    NamedMutex mtx;
    EXPECT_TRUE(mtx.open(QStringLiteral("MTX_") + share + QStringLiteral("_GLOBAL")));
    NamedEvent evt;
    EXPECT_TRUE(evt.open(QStringLiteral("EVT_") + share + QStringLiteral("_GLOBAL")));
    // The event is signalled while nobody reads, and the semaphore counts the active readers
    // upwards from 0. BeginRead turns both over, and the last EndRead restores them.
    EXPECT_EQ(evt.wait(0), WaitResult::Signalled);  // no reader
    NamedSemaphore smp;
    EXPECT_TRUE(smp.open(QStringLiteral("SMP_") + share + QStringLiteral("_GLOBAL")));
    EXPECT_EQ(smp.count(), 0);
    ASSERT_TRUE(w.BeginRead());
    EXPECT_EQ(smp.count(), 1);
    EXPECT_EQ(evt.wait(0), WaitResult::Timeout);
    w.EndRead();
    w.EndRead();  // unbalanced: ignored
    EXPECT_EQ(smp.count(), 0);
    EXPECT_EQ(evt.wait(0), WaitResult::Signalled);
}

// ---- the lock

TEST(ShMem, HundredReadersAndOneWaiting)
{
    // The lock has 100 places for readers. The first hundred fill them without waiting, and the
    // next one blocks in BeginRead until a place is given back.
    const QString share = UniqueShare();
    auto w = Area(share, akWriter);
    ASSERT_TRUE(w->Initialize());
    std::vector<std::unique_ptr<TKivoShMem>> readers;
    for (int i = 0; i < 100; ++i) {
        readers.push_back(Area(share, akReader));
        ASSERT_TRUE(readers.back()->Initialize());
        ASSERT_TRUE(readers.back()->BeginRead());
    }
    NamedSemaphore smp;
    ASSERT_TRUE(smp.open(QStringLiteral("SMP_") + share));
    EXPECT_EQ(smp.count(), 100);

    auto extra = Area(share, akReader);
    ASSERT_TRUE(extra->Initialize());
    std::atomic<bool> in{false};
    std::thread t([&] {
        extra->BeginRead();
        in = true;
    });
    // The pause gives the thread time to reach BeginRead. Until the join the checks are EXPECT: an
    // ASSERT would return early and destroy a running std::thread, which ends the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(in.load());  // waits for a place
    EXPECT_EQ(smp.count(), 100);
    readers.front()->EndRead();
    t.join();
    EXPECT_TRUE(in.load());
    // One reader left and the waiting one came in, so the count is 100 again.
    EXPECT_EQ(smp.count(), 100);
    // The read was begun on the other thread and ends on this one, so a read place is not tied to
    // a thread as the write lock is.
    extra->EndRead();
    readers.clear();  // closing gives the places back
    EXPECT_EQ(smp.count(), 0);
    ASSERT_TRUE(w->BeginWrite());
    w->EndWrite();
}

// The child creates the area and fills its tables, and this program reads them through its own
// mapping. Then both directions of waiting are tried: our writer against a reader in the other
// program, and that reader against our writer.
TEST(ShMem, WritersAndReadersInOtherPrograms)
{
    const QString share = UniqueShare();
    auto writer = Tool(share, "writer");
    ASSERT_EQ(writer->ask(QStringLiteral("tables")), QStringLiteral("ok"));

    auto r = Area(share, akReader);
    ASSERT_TRUE(r->Initialize());
    // The reader asked for the helper's default 65536 and got the 1 MiB that the child made.
    EXPECT_EQ(r->ShareSize(), 1 << 20);
    EXPECT_EQ(r->TableCnt(), 7);
    ASSERT_TRUE(r->BeginRead());
    const char* ksp = static_cast<const char*>(r->GetSharePtr("KSPCODE"));
    ASSERT_NE(ksp, nullptr);
    std::int32_t count = 0;
    std::memcpy(&count, ksp, 4);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(ksp + 12, "005930");
    const char* acc = static_cast<const char*>(r->GetSharePtr("ACCNT"));
    ASSERT_NE(acc, nullptr);
    EXPECT_STREQ(acc + 8 + 23, "123-45-678901");
    r->EndRead();

    auto other = Tool(share, "reader");
    EXPECT_EQ(other->ask(QStringLiteral("int FUTCODE 12")), QStringLiteral("ok 7"));
    EXPECT_EQ(other->ask(QStringLiteral("text KSPCODE 44 40")), QStringLiteral("ok 삼성전자"));
    EXPECT_EQ(other->ask(QStringLiteral("ptr KSPCODE")), QStringLiteral("ok 5676"));
    EXPECT_EQ(other->ask(QStringLiteral("ptr kspcode")), QStringLiteral("nil"));

    // A writer in our program waits while the other program reads.
    EXPECT_EQ(other->ask(QStringLiteral("begin-read")), QStringLiteral("ok"));
    auto w = Area(share, akWriter);
    ASSERT_TRUE(w->Initialize());
    EXPECT_EQ(w->TableCnt(), 7);
    // The lock belongs to the thread that took it, so one thread writes.
    std::atomic<bool> writing{false}, done{false};
    std::thread t([&] {
        w->BeginWrite();
        writing = true;
        while (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        w->EndWrite();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(writing.load());
    EXPECT_EQ(other->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
    while (!writing)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // ... and a reader in the other program waits while we write.
    other->send(QStringLiteral("begin-read"));
    // An empty answer after 200 ms means that the child is still blocked in begin-read. Its late
    // ok is collected after the writer has let go, so that the next ask does not pick it up as its
    // own answer.
    EXPECT_EQ(other->answer(200), QString());
    done = true;
    t.join();
    EXPECT_EQ(other->answer(), QStringLiteral("ok"));
    EXPECT_EQ(other->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
}

// The writer's command is sent without waiting for a reply, as it cannot answer while a reader is
// active. Two of the three readers leave and the writer must still be silent; the third one's
// leaving lets it in.
TEST(ShMem, WriterWaitsForTheLastOfThreeReaders)
{
    const QString share = UniqueShare();
    auto owner = Area(share, akWriter);
    ASSERT_TRUE(owner->Initialize());
    std::vector<std::unique_ptr<LineChild>> readers;
    for (int i = 0; i < 3; ++i) {
        readers.push_back(Tool(share, "reader"));
        ASSERT_EQ(readers.back()->ask(QStringLiteral("begin-read")), QStringLiteral("ok"));
    }
    auto writer = Tool(share, "writer 1024");
    writer->send(QStringLiteral("begin-write"));
    EXPECT_EQ(readers[0]->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
    EXPECT_EQ(readers[1]->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
    EXPECT_EQ(writer->answer(300), QString());
    EXPECT_EQ(readers[2]->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
    EXPECT_EQ(writer->answer(), QStringLiteral("ok"));
    EXPECT_EQ(writer->ask(QStringLiteral("end-write")), QStringLiteral("ok"));
}

// A process that dies inside the lock runs no EndRead or EndWrite. The others must still get in,
// and its place must be taken out of the shared count, or a later writer would wait for a reader
// that is gone.
TEST(ShMem, KilledReaderOrWriterBlocksNobody)
{
    const QString share = UniqueShare();
    auto w = Area(share, akWriter);
    ASSERT_TRUE(w->Initialize());

    auto reader = Tool(share, "reader");
    ASSERT_EQ(reader->ask(QStringLiteral("begin-read")), QStringLiteral("ok"));
    // A second reader goes in and out while the first still holds its place, so the count has
    // moved in between and the place left by the kill has to be told apart from it.
    auto other = Tool(share, "reader");
    ASSERT_EQ(other->ask(QStringLiteral("begin-read")), QStringLiteral("ok"));
    ASSERT_EQ(other->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
    reader->kill();
    ASSERT_TRUE(w->BeginWrite());
    w->EndWrite();

    // A writer killed while writing: the readers and writers after it go on.
    auto writer = Tool(share, "writer 1024");
    ASSERT_EQ(writer->ask(QStringLiteral("begin-write")), QStringLiteral("ok"));
    other->send(QStringLiteral("begin-read"));
    writer->kill();
    EXPECT_EQ(other->answer(), QStringLiteral("ok"));
    EXPECT_EQ(other->ask(QStringLiteral("end-read")), QStringLiteral("ok"));
    ASSERT_TRUE(w->BeginWrite());
    w->EndWrite();

    // Nothing of the killed programs is left in the count.
    NamedSemaphore smp;
    ASSERT_TRUE(smp.open(QStringLiteral("SMP_") + share));
    EXPECT_EQ(smp.count(), 0);
}

// With AutoActive set, the objects open during the form's first show, before the form's own
// OnShow. The reader is tried first, finds no area and stays closed without an event, so the log
// holds the writer and the form alone. It is not tried again by itself: the explicit Initialize
// afterwards opens it and adds the third entry.
TEST(ShMem, OpensAtTheFormsFirstShow)
{
    const QString share = UniqueShare();
    TForm form;
    QStringList log;
    form.OnShow = [&](QObject*) { log << QStringLiteral("form"); };
    auto* writer = new TKivoShMem(&form);
    writer->SetModeShareKey(skString);
    writer->SetShareName(share);
    writer->SetModeAccess(akWriter);
    writer->SetAutoActive(true);
    auto* reader = new TKivoShMem(&form);  // made later: starts first, before the writer
    reader->SetModeShareKey(skString);
    reader->SetShareName(share);
    reader->SetAutoActive(true);
    writer->OnChangeState = [&](QObject*, bool active) { log << QStringLiteral("writer %1").arg(active); };
    reader->OnChangeState = [&](QObject*, bool active) { log << QStringLiteral("reader %1").arg(active); };
    form.show();
    EXPECT_EQ(log, QStringList({QStringLiteral("writer 1"), QStringLiteral("form")}));
    EXPECT_TRUE(writer->Active());
    EXPECT_FALSE(reader->Active());
    EXPECT_TRUE(reader->Initialize());
    EXPECT_EQ(log.size(), 3);
}
