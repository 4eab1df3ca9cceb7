// The published properties of the runtime components are Qt properties of the
// same names: binding paths and the translator reach objects only through
// them. Each is written through the property and read back through the C++
// accessor the code uses (and the other way round).

#include "net/UKivoClassProp.h"
#include "net/UKivoComMgr.h"
#include "net/UKivoShMem.h"
#include "net/UKivoShMemDB.h"
#include "net/UKivoTRItem.h"
#include "net/UKivoTRMgr.h"
#include "net/UKivoTransLangData.h"
#include "net/UKivoTranslator.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PublishedProps.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kivo;

namespace {

// One property with the value to write and a check from the C++ side. The check usually captures
// its object by reference, so it sees the state after the write.
struct PropCase {
    const char* what;
    const char* prop;
    QVariant value;                      // written through the property
    std::function<bool()> seen;          // the C++ side sees it
};

// The cases run in order on the same object and their values stay set, so later checks in a test
// may build on them. A failed ASSERT leaves only this helper; the calling test goes on.
void CheckCases(QObject* obj, const std::vector<PropCase>& cases)
{
    for (const PropCase& c : cases) {
        SCOPED_TRACE(c.what);
        // This check comes first because Qt's setProperty turns an undeclared name into a dynamic
        // property, which would then read back the written value as if it were published.
        const TPropInfo info = GetPropInfo(obj, QString::fromLatin1(c.prop));
        ASSERT_TRUE(info.IsValid()) << c.prop << " is not published";
        EXPECT_TRUE(obj->setProperty(c.prop, c.value)) << c.prop;
        EXPECT_TRUE(c.seen()) << c.prop;
        // The test goes by type, so it also skips properties that do keep the given pointer, such
        // as DataSet and ComMgr. For those the C++ check above is the only one.
        if (c.value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            continue;  // owned objects are copied, not taken
        EXPECT_EQ(obj->property(c.prop), c.value) << c.prop;
    }
}

}  // namespace

TEST(PublishedProperties, TransactionFieldsAndLists)
{
    TTRFieldList list;
    TTRField* f = list.Add();
    // The binding and the list below are only sources to copy from. The field must end up with
    // objects of its own that hold the same content, so the cases compare addresses as well as
    // values.
    TClassProp binding;
    binding.SetControl(QStringLiteral("Edit1"));
    TClassPropList bindings;
    bindings.Add()->SetControl(QStringLiteral("Grid1"));
    // The lines after this call rely on what it leaves behind: a Length of 12, the type
    // dtLongLong, a divisor of 100 and a binding to Edit1.
    CheckCases(f, {
        {"type", "DataType", int(dtLongLong), [&] { return f->DataType == dtLongLong; }},
        {"kind", "DataKind", int(dkFlt), [&] { return f->DataKind == dkFlt; }},
        {"name", "FieldName", QStringLiteral("PRICE"), [&] { return f->FieldName == "PRICE"; }},
        {"length", "Length", 12, [&] { return f->Length == 12; }},
        {"decimals", "FixedPos", 2, [&] { return f->FixedPos == 2; }},
        {"divisor", "DivValue", 100, [&] { return f->DivValue == 100; }},
        {"options", "OptValue", QStringList{"1", "2"}, [&] { return f->OptValue == QStringList{"1", "2"}; }},
        {"shown options", "OptDisp", QStringList{"B", "S"}, [&] { return f->OptDisp == QStringList{"B", "S"}; }},
        {"binding copied", "TargetProp", QVariant::fromValue<QObject*>(&binding),
         [&] { return f->TargetProp != &binding && f->TargetProp->Control() == "Edit1"; }},
        {"bindings copied", "TargetList", QVariant::fromValue<QObject*>(&bindings),
         [&] { return f->TargetList != &bindings && f->TargetList->Count() == 1; }},
    });
    CheckCases(&list, {{"record size", "RecordSize", 40, [&] { return list.RecordSize == 40; }}});
    // The value is padded to Length, as SetValue pads it.
    EXPECT_TRUE(f->setProperty("Value", QStringLiteral("71000")));
    // "71000" has 5 characters and Length is 12, so 7 blanks follow it. Length has to be set
    // before the value for this to hold.
    EXPECT_EQ(f->Value(), QStringLiteral("71000").leftJustified(12));
    EXPECT_EQ(f->property("Value").toString(), f->Value());
    // Neither a divisor of 0 nor a type outside the types is taken.
    f->setProperty("DivValue", 0);
    // The 0 does not leave the earlier 100 in place but gives 1, whereas the unknown type below
    // leaves the old type untouched.
    EXPECT_EQ(f->DivValue, 1);
    f->setProperty("DataType", 99);
    EXPECT_EQ(f->DataType, dtLongLong);
    // The field list is a QObject but not a binding, so the write must leave the copied Edit1
    // binding as it was.
    f->setProperty("TargetProp", QVariant::fromValue<QObject*>(&list));
    EXPECT_EQ(f->TargetProp->Control(), "Edit1");

    TTRFieldArrayList arrays;
    TTRFieldArray* a = arrays.Add();
    QObject dataSet;
    CheckCases(a, {
        {"rows", "ValueList", QStringList{"a", "b", "c"}, [&] { return a->RecordCount() == 3; }},
    });
    // The count of a single array follows from its rows, three here, so it can be read but not
    // written.
    EXPECT_EQ(a->property("RecordCount").toInt(), 3);
    EXPECT_FALSE(a->setProperty("RecordCount", 5));  // read-only
    // The RecordCount of the list is a separate, writable value: it takes 7 although the list
    // holds just one array.
    CheckCases(&arrays, {
        {"data set", "DataSet", QVariant::fromValue<QObject*>(&dataSet), [&] { return arrays.DataSet == &dataSet; }},
        {"table", "TableName", QStringLiteral("QUOTES"), [&] { return arrays.TableName == "QUOTES"; }},
        {"count", "RecordCount", 7, [&] { return arrays.RecordCount == 7; }},
        {"size", "RecordSize", 24, [&] { return arrays.RecordSize == 24; }},
    });
}

TEST(PublishedProperties, TransactionManagerAndSharedMemory)
{
    TForm form;
    auto* com = new TKivoComMgr(&form);
    // The object names are needed further down, where a binding path looks up the manager by name.
    com->setObjectName(QStringLiteral("ComMgr1"));
    auto* tr = new TKivoTRMgr(&form);
    tr->setObjectName(QStringLiteral("TRMgr1"));
    // A second manager serves as the source, with one request and two subscriptions, so the two
    // copied lists can be told apart by their counts.
    TKivoTRMgr other;
    other.RQList()->Add()->TRID = QStringLiteral("TRN10001");
    other.SBList()->Add();
    other.SBList()->Add();
    CheckCases(tr, {
        {"request names", "TotRQList", QStringList{"STK.PRICE.Q"}, [&] { return tr->TotRQList() == QStringList{"STK.PRICE.Q"}; }},
        {"subscription names", "TotSBList", QStringList{"STK.TICK.S"}, [&] { return tr->TotSBList() == QStringList{"STK.TICK.S"}; }},
        {"requests copied", "RQList", QVariant::fromValue<QObject*>(other.RQList()),
         [&] { return tr->RQList()->Count() == 1 && tr->RQList()->Items(0)->TRID == "TRN10001"; }},
        {"subscriptions copied", "SBList", QVariant::fromValue<QObject*>(other.SBList()),
         [&] { return tr->SBList()->Count() == 2; }},
        {"manager", "ComMgr", QVariant::fromValue<QObject*>(com), [&] { return tr->ComMgr() == com; }},
        {"trim", "UseTrim", true, [&] { return tr->UseTrim(); }},
    });
    // After the copy the property must still hand out this manager's own list, not the one it was
    // filled from.
    EXPECT_EQ(tr->property("RQList").value<QObject*>(), tr->RQList());
    tr->setProperty("ComMgr", QVariant::fromValue<QObject*>(&other));  // not a communication manager
    EXPECT_EQ(tr->ComMgr(), com);

    // A binding path reaches the communication manager through the property.
    TClassProp path;
    // The form is where the search for the path's first name begins, so it has to be set before
    // the path can be resolved.
    path.SetParentWindow(&form);
    // The path is walked in two steps: TRMgr1 is found on the form by its object name, then its
    // ComMgr property leads to the communication manager. If that property were not published, the
    // second step would find nothing.
    path.SetControl(QStringLiteral("TRMgr1.ComMgr"));
    path.SetPropName(QStringLiteral("MaxDelayTime"));
    EXPECT_EQ(path.FieldObj(), com);
    // The delay was not set in this test, so this is its default of 20, returned as three
    // characters with a leading zero.
    EXPECT_EQ(path.GetData(3, 0), "020");

    TKivoShMem mem;
    CheckCases(&mem, {
        {"access", "ModeAccess", int(akWriter), [&] { return mem.ModeAccess() == akWriter; }},
        {"share key", "ModeShareKey", int(skString), [&] { return mem.ModeShareKey() == skString; }},
    });
    // 7 is not one of the access kinds, so the akWriter set by the cases must survive.
    mem.setProperty("ModeAccess", 7);
    EXPECT_EQ(mem.ModeAccess(), akWriter);

    TKivoShMemDB db;
    // Only a source: its one table must appear in the other database by copy.
    TKivoShMemDB described;
    described.Tables()->Add()->TableName = QStringLiteral("QUOTE");
    CheckCases(&db, {
        {"access", "AccessKind", int(akWriter), [&] { return db.AccessKind() == akWriter; }},
        {"tables copied", "Tables", QVariant::fromValue<QObject*>(described.Tables()),
         [&] { return db.Tables()->Count() == 1 && db.Tables()->Items(0)->TableName == "QUOTE"; }},
    });
}

TEST(PublishedProperties, TranslatorAndItsLanguageData)
{
    TForm form;
    auto* tr = new TKivoTranslator(&form);
    // The data object belongs to the translator, so the values written here are the translator's
    // own settings until the copy further down replaces them.
    TTransLangData* data = tr->LangData();
    CheckCases(data, {
        {"debug", "Debug", true, [&] { return data->Debug(); }},
        {"auto update", "AutoTransUpdate", false, [&] { return !data->AutoTransUpdate(); }},
        {"topic", "Topic", QStringLiteral("ORDER"), [&] { return data->Topic() == "ORDER"; }},
        {"language", "Language", QStringLiteral("English"), [&] { return data->Language() == "English"; }},
        {"base", "BaseLanguage", QStringLiteral("Korean"), [&] { return data->BaseLanguage() == "Korean"; }},
        {"languages", "LangList", QStringList{"Korean", "English"}, [&] { return data->LangList().Count() == 2; }},
    });
    EXPECT_FALSE(data->property("Active").toBool());
    EXPECT_FALSE(data->setProperty("Active", true));  // follows the language file only

    TTransLangData settings;
    settings.SetTopic(QStringLiteral("CHART"));
    TTransStrList strs;
    // The source list is tied to the separate settings on purpose. After the copy, the
    // translator's list must point to the translator's own language data, so this link must not
    // come along with the texts.
    strs.SetLangData(&settings);
    strs.Add()->SetHierarchy(QStringLiteral("lblTitle"));
    // The first case replaces the topic ORDER with CHART. The cases for StrsList and FontList
    // write the translator's own lists back to themselves; their check is always true, so they
    // prove only that the property exists and accepts the write.
    CheckCases(tr, {
        {"language data copied", "LangData", QVariant::fromValue<QObject*>(&settings),
         [&] { return tr->LangData() != &settings && tr->LangData()->Topic() == "CHART"; }},
        {"texts copied", "StrList", QVariant::fromValue<QObject*>(&strs),
         [&] { return tr->StrList()->Count() == 1 && tr->StrList()->LangData() == tr->LangData(); }},
        {"lists copied", "StrsList", QVariant::fromValue<QObject*>(tr->StrsList()), [&] { return true; }},
        {"fonts copied", "FontList", QVariant::fromValue<QObject*>(tr->FontList()), [&] { return true; }},
        {"controls", "AllControls", QStringList{"frmMain", "lblTitle"}, [&] { return tr->AllControls().Count() == 2; }},
        {"ignored", "IgnoreControls", QStringList{"grdOrders"}, [&] { return tr->IgnoreControls().IndexOf("grdOrders") == 0; }},
    });
    // Writing the font list to itself must not have swapped it for another object.
    EXPECT_EQ(tr->property("FontList").value<QObject*>(), tr->FontList());
    // A font list is not a text list, so the write is refused and the one copied text stays.
    tr->setProperty("StrList", QVariant::fromValue<QObject*>(tr->FontList()));  // another kind of list
    EXPECT_EQ(tr->StrList()->Count(), 1);

    // The item is there only because of the StrList case above, which copied one text into the
    // translator's list.
    TTransItemObject* item = tr->StrList()->Items(0);
    CheckCases(item, {
        {"active", "Active", false, [&] { return !item->Active(); }},
        {"parent", "Parent", QVariant::fromValue<QObject*>(&form), [&] { return item->Parent() == &form; }},
        {"transed", "Transed", true, [&] { return item->Transed(); }},
        {"topic", "Topic", QStringLiteral("COMMON_STRS"), [&] { return item->Topic() == "COMMON_STRS"; }},
        {"path", "Hierarchy", QStringLiteral("pnl.lbl"), [&] { return item->Hierarchy() == "pnl.lbl"; }},
        {"property", "PropName", QStringLiteral("text"), [&] { return item->PropName() == "text"; }},
        {"type", "TypeName", QStringLiteral("TCaption"), [&] { return item->TypeName() == "TCaption"; }},
        {"kind", "TypeKind", int(TTypeKind::tkUString), [&] { return item->TypeKind() == TTypeKind::tkUString; }},
    });
    CheckCases(tr->StrList(), {
        {"types", "Properties", QStringList{"TCaption"}, [&] { return tr->StrList()->Properties() == QStringList{"TCaption"}; }},
        {"tag", "TopicTag", QStringLiteral("_STRS"), [&] { return tr->StrList()->TopicTag() == "_STRS"; }},
    });
}
