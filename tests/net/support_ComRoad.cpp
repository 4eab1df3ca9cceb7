/*
 * Builds and takes down the setting the manager tests run in. SetUp writes the definition files
 * and opens a message window that plays the communication process; a test then calls MakeHost for
 * a wired pair of managers, or NewComMgr for a lone one. TearDown drops the form, and the managers
 * it owns, before the window and the folder.
 */
#include "tests/net/support_ComRoad.h"

#include <QFile>

namespace kivo::test {

QByteArray Le32(std::int32_t v)
{
    QByteArray b(4, '\0');
    // Lowest byte first, shifted as unsigned so that negative values work too: 70000 (0x11170)
    // gives 70 11 01 00, and -1 gives four FF bytes.
    for (int i = 0; i < 4; ++i)
        b[i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

}  // namespace

void ComRoadTest::SetUp()
{
    MessageTest::SetUp();
    // Has to come before reset(), which calls through a pointer that stays null when the library
    // did not load.
    ASSERT_TRUE(fake.loaded());
    fake.reset();
    defs = std::make_unique<QTemporaryDir>();
    // PRICE.Q takes 6 + 4 = 10 bytes in and 10 + 4 = 14 out, sizes the request tests count on.
    // ONE.Q has no output block, and EMPTY.X has neither header nor fields.
    WriteFile(defs->filePath(QStringLiteral("STK.RQ")),
              "BEGIN_MAP, PRICE.Q\r\n"
              "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRN10001\r\nEND_HEADER\r\n"
              "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nQTY, Int, INT, 4, 0, 0, , \r\nEND_IN\r\n"
              "BEGIN_OUT\r\nNAME, Char, STR, 10, 0, 0, , \r\nPRICE, Int, INT, 4, 0, 0, , \r\nEND_OUT\r\n"
              "END_MAP\r\n"
              "BEGIN_MAP, ONE.Q\r\n"
              "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRN10002\r\nEND_HEADER\r\n"
              "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nEND_IN\r\n"
              "END_MAP\r\n"
              "BEGIN_MAP, EMPTY.X\r\n"
              "END_MAP\r\n");
    WriteFile(defs->filePath(QStringLiteral("STK.SB")),
              "BEGIN_MAP, TICK.S\r\n"
              "BEGIN_HEADER\r\nSERVER, 301\r\nTRID, TRN20001\r\nEND_HEADER\r\n"
              "BEGIN_IN\r\nCODE, Char, STR, 6, 0, 0, , \r\nEND_IN\r\n"
              "BEGIN_OUT\r\nCODE, Char, STR, 6, 0, 0, , \r\nPRICE, Int, INT, 4, 0, 0, , \r\nEND_OUT\r\n"
              "END_MAP\r\n");
    com = std::make_unique<MessageWindow>(QStringLiteral("QZCOM"), QStringLiteral("HXCOM"));
    ASSERT_NE(com->handle(), 0);
}

void ComRoadTest::TearDown()
{
    form.reset();
    com.reset();
    defs.reset();
    MessageTest::TearDown();
}

std::unique_ptr<TKivoComMgr> ComRoadTest::NewComMgr(QObject* owner)
{
    auto mgr = std::make_unique<TKivoComMgr>(owner);
    mgr->HXClient->SetLibraryName(QString::fromLatin1(kHxFakeFull));
    mgr->Initialize();
    return mgr;
}

void ComRoadTest::MakeHost()
{
    form = std::make_unique<TForm>();
    // The form is the parent and deletes the manager; without release() it would be gone at the
    // end of this statement.
    comMgr = NewComMgr(form.get()).release();
    trMgr = new TKivoTRMgr(form.get());
    trMgr->SetTRPath(defs->path());
    trMgr->SetComMgr(comMgr);
    // MakeHost does not clear recv, so a test that calls it in a loop empties the list itself.
    trMgr->OnRecvData = [this](QObject*, TTRItem* item, const QString& trid, int svc, int, int state,
                               const QString& msg) { recv.append({item, trid, svc, state, msg}); };
}

}  // namespace kivo::test
