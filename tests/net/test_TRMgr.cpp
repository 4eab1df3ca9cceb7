// The transaction manager's lists, names, inputs and folder.

#include "net/UKivoTRMgr.h"
#include "platform/vcl/AppPaths.h"
#include "platform/win32/Registry.h"
#include "tests/net/support_ComRoad.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

// Exercises the transaction manager from building items by name to packing their inputs for
// sending. The fixture adds nothing to its base. Most tests call MakeHost first, add items through
// trMgr, then check them through RQList or read the packed bytes that fake recorded. The
// definitions come from files in the defs folder, which one test rewrites midway. The last two
// tests construct their own TKivoTRMgr instead.
class TRMgrTest : public ComRoadTest {};

TEST_F(TRMgrTest, NamesOfThreePartsOnly)
{
    MakeHost();
    struct Case {
        const char* name;
        bool builds;
    };
    // Three parts are necessary but not sufficient: STK.NONE.Q and NOFILE.A.B have three and still
    // give null. The last part need not be Q, since STK.EMPTY.X builds.
    const Case cases[] = {
        {"STK.PRICE.Q", true}, {"STK.ONE.Q", true}, {"STK.EMPTY.X", true}, {"STK.PRICE", false},
        {"G.A", false},        {"STK.NONE.Q", false}, {"NOFILE.A.B", false}, {"STK.PRICE.Q.R", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trMgr->ADDRQ(QString::fromLatin1(c.name)) != nullptr, c.builds);
    }
    // Eight names went in and three built, so a count of 3 also proves that a refused name leaves
    // no item behind. It must hold before Items(2) is read.
    ASSERT_EQ(trMgr->RQList()->Count(), 3);
    TTRItem* empty = trMgr->RQList()->Items(2);
    EXPECT_EQ(empty->TRName, QString());
    EXPECT_EQ(empty->InFieldList->Count(), 0);
    EXPECT_FALSE(trMgr->RqPacket(2));  // nothing to pack
    // With three items the valid indexes are 0 to 2, so 3 and -1 test both sides of the range.
    EXPECT_FALSE(trMgr->RqPacket(3));
    EXPECT_FALSE(trMgr->RqPacket(-1));
    EXPECT_EQ(trMgr->ADDSB(QStringLiteral("STK.PRICE.Q")), nullptr);
    EXPECT_NE(trMgr->ADDSB(QStringLiteral("STK.TICK.S")), nullptr);
}

TEST_F(TRMgrTest, ListsFindAndDelete)
{
    MakeHost();
    trMgr->LoadTRList();
    // No item has been added yet, so these names come from the loaded definitions, not from
    // RQList.
    EXPECT_EQ(trMgr->TotRQList(), QStringList({QStringLiteral("STK.PRICE.Q"), QStringLiteral("STK.ONE.Q"),
                                               QStringLiteral("STK.EMPTY.X")}));
    EXPECT_EQ(trMgr->TotSBList(), QStringList({QStringLiteral("STK.TICK.S")}));

    // Adding a name twice gives two separate items with the same TRID, so only the index can tell
    // them apart below.
    TTRItem* a = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    TTRItem* b = trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(a->TRMgr, static_cast<TTRItemManager*>(trMgr));
    EXPECT_EQ(trMgr->FindRQ(QStringLiteral("TRN10001")), a);
    EXPECT_EQ(trMgr->RQList()->FindTRItem(QStringLiteral("TRN10001"), 1), b);
    EXPECT_EQ(trMgr->RQList()->FindTRItem(QStringLiteral("other"), 1), b);  // by index alone
    EXPECT_EQ(trMgr->RQList()->FindTRItem(QStringLiteral("TRN10001"), 2), nullptr);
    EXPECT_EQ(trMgr->FindRQ(QStringLiteral("TRN99999")), nullptr);

    // Index 1 selects b, and the four characters of 0059 are padded with two spaces to the field's
    // width of six.
    EXPECT_TRUE(trMgr->SetInData(rsRQ, QStringLiteral("TRN10001"), QStringLiteral("CODE"), QStringLiteral("0059"), 1));
    EXPECT_EQ(b->InFieldByName(QStringLiteral("CODE"))->Value(), QStringLiteral("0059  "));
    EXPECT_FALSE(trMgr->SetInData(rsRQ, QStringLiteral("TRN10001"), QStringLiteral("NOPE"), QStringLiteral("1"), -1));
    EXPECT_FALSE(trMgr->SetInData(rsSB, QStringLiteral("TRN10001"), QStringLiteral("CODE"), QStringLiteral("1"), -1));
    EXPECT_FALSE(trMgr->SetInArray(rsRQ, QStringLiteral("TRN10001"), QStringLiteral("CODE"), QStringLiteral("1"), 0, -1));

    // Deleting by name removes only the first match: a goes and b moves from index 1 to 0.
    trMgr->DELRQ(QStringLiteral("STK.PRICE.Q"));
    ASSERT_EQ(trMgr->RQList()->Count(), 1);
    EXPECT_EQ(trMgr->RQList()->Items(0), b);
    trMgr->Clear();
    EXPECT_EQ(trMgr->RQList()->Count(), 0);
    EXPECT_TRUE(trMgr->TotRQList().isEmpty());
}

TEST_F(TRMgrTest, RqPacketValuesAndItemsOfFewerInputs)
{
    MakeHost();
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
    // More values than inputs: the rest are ignored.
    ASSERT_TRUE(trMgr->RqPacket(QStringLiteral("TRN10001"),
                                {QStringLiteral("A1"), QStringLiteral("5"), QStringLiteral("extra")}, 0));
    EXPECT_EQ(fake.lastData("Rq"), "A1    " + Le32(5));

    // An item with one input fills only the first field of the list's item.
    auto one = std::make_unique<TTRItem>();
    one->TRID = QStringLiteral("TRN10001");
    one->InFieldList->Add()->SetValue(QStringLiteral("B2"));
    one->SetSubject(QStringLiteral("KEY"));
    ASSERT_TRUE(trMgr->RqPacket(one.get()));
    // The 5 is left over from the previous RqPacket call, because this item has no second input to
    // overwrite it.
    EXPECT_EQ(fake.lastData("Rq"), "B2    " + Le32(5));
    // The subject is padded to 32 characters: 3 for KEY plus 29 spaces.
    EXPECT_TRUE(fake.calls("Rq").last().contains("|KEY" + QByteArray(29, ' ') + "|"));

    EXPECT_FALSE(trMgr->RqPacket(QStringLiteral("TRN99999"), 0));
}

TEST_F(TRMgrTest, ResetTRListKeepsOrderAndBindings)
{
    MakeHost();
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.ONE.Q")), nullptr);
    ASSERT_NE(trMgr->ADDRQ(QStringLiteral("STK.EMPTY.X")), nullptr);
    TTRItem* kept = trMgr->RQList()->Items(2);
    // This binding is set on the item, not in the definition file, so it survives only if
    // ResetTRList carries it over.
    trMgr->RQList()->Items(0)->OutFieldByName(QStringLiteral("PRICE"))->TargetProp->SetControl(QStringLiteral("edPrice"));
    trMgr->RQList()->Items(0)->OutFieldByName(QStringLiteral("PRICE"))->TargetProp->SetPropName(QStringLiteral("Text"));

    // PRICE.Q changes: NAME goes, PRICE stays.
    QFile f(defs->filePath(QStringLiteral("STK.RQ")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The match must be exact, including the line ending. If it fails, the text stays unchanged
    // and the later field count of 1 does not hold.
    text.replace("NAME, Char, STR, 10, 0, 0, , \r\n", "");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    trMgr->ResetTRList();
    ASSERT_EQ(trMgr->RQList()->Count(), 3);
    // Fetched again because the reset may have replaced the item at this index.
    TTRItem* price = trMgr->RQList()->Items(0);
    EXPECT_EQ(price->TRName, QStringLiteral("STK.PRICE.Q"));
    EXPECT_EQ(price->OutFieldList->Count(), 1);
    EXPECT_EQ(price->OutFieldByName(QStringLiteral("PRICE"))->TargetProp->Control(), QStringLiteral("edPrice"));
    EXPECT_EQ(price->OutFieldByName(QStringLiteral("PRICE"))->TargetProp->PropName(), QStringLiteral("Text"));
    EXPECT_EQ(trMgr->RQList()->Items(1)->TRName, QStringLiteral("STK.ONE.Q"));
    EXPECT_EQ(trMgr->RQList()->Items(2), kept);  // not rebuilt: the old item stays
}

TEST_F(TRMgrTest, FolderFromTheRegistry)
{
    {
        TKivoTRMgr mgr;
        EXPECT_EQ(mgr.TRPath(), ExeDir());
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\XQR\\Settings"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("PathTRMgr")), ExeDir());
    {
        // The inner scope destroys this manager before the registry is read again.
        TKivoTRMgr mgr;
        mgr.SetTRPath(defs->path());
        EXPECT_EQ(mgr.TRParser()->TRPath(), defs->path());
    }
    EXPECT_EQ(reg.ReadString(QStringLiteral("PathTRMgr")), defs->path());
    // SetTRPath is not called here, so the folder can only come from what the previous manager
    // stored.
    TKivoTRMgr mgr;
    EXPECT_EQ(mgr.TRPath(), defs->path());
    EXPECT_NE(mgr.ADDRQ(QStringLiteral("STK.PRICE.Q")), nullptr);
    EXPECT_EQ(mgr.TargetWindow(), nullptr);
}

TEST_F(TRMgrTest, MyIPIsAnAddressOrEmpty)
{
    TKivoTRMgr mgr;
    const QString ip = mgr.MyIP();
    if (!ip.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$")).match(ip).hasMatch()) << qPrintable(ip);
    }
    EXPECT_EQ(mgr.MyIP(), ip);
}
