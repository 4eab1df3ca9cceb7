/*
 * Looks up widget properties by name, checks the type name and kind reported for them, and reads
 * and writes through the TPropInfo returned. Besides ordinary Qt properties it covers Items on
 * list and combo boxes and Columns on tables, which stand for the contents of the widget. Columns
 * yields a TCollectionView whose items can in turn be asked for their Caption. A name that is not
 * published gives an info whose IsValid is false.
 */
#include "platform/vcl/PublishedProps.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

TEST(PublishedProps, QtTypesGetTheStoredTypeNames)
{
    QLabel label;
    // The type name depends on the property and not just on its Qt type: text, toolTip and
    // objectName are all QString, yet each gets a different name. Alignment is a flags type and so
    // counts as a set, while the enum TextFormat keeps its Qt name.
    struct Case {
        const char* prop;
        const char* type;
        TTypeKind kind;
    } cases[] = {
        {"text", "TCaption", TTypeKind::tkUString},
        {"windowTitle", "TCaption", TTypeKind::tkUString},
        {"toolTip", "String", TTypeKind::tkUString},
        {"objectName", "TComponentName", TTypeKind::tkUString},
        {"font", "TFont", TTypeKind::tkClass},
        {"enabled", "Boolean", TTypeKind::tkEnumeration},
        {"margin", "Integer", TTypeKind::tkInteger},
        {"textFormat", "TextFormat", TTypeKind::tkEnumeration},
        {"alignment", "Alignment", TTypeKind::tkSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        const TPropInfo p = GetPropInfo(&label, QString::fromLatin1(c.prop));
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(p.Type.Name, QString::fromLatin1(c.type));
        EXPECT_EQ(p.Type.Kind, c.kind);
    }
    EXPECT_EQ(TypeKindName(TTypeKind::tkUString), QStringLiteral("tkUString"));
}

TEST(PublishedProps, OnlyWritablePropertiesArePublishedAndNamesIgnoreCase)
{
    QLineEdit edit(QStringLiteral("가나"));
    EXPECT_FALSE(GetPropInfo(&edit, QStringLiteral("displayText")).IsValid());  // read-only
    const TPropInfo text = GetPropInfo(&edit, QStringLiteral("TEXT"));
    ASSERT_TRUE(text.IsValid());
    EXPECT_EQ(text.Get(&edit).toString(), QStringLiteral("가나"));
    EXPECT_TRUE(text.Set(&edit, QStringLiteral("다라")));
    EXPECT_EQ(edit.text(), QStringLiteral("다라"));
    EXPECT_FALSE(GetPropInfo(&edit, QStringLiteral("NoSuchProperty")).IsValid());
    // A text property holds no object, so GetObject gives null instead of failing.
    EXPECT_EQ(text.GetObject(&edit), nullptr);
}

TEST(PublishedProps, ListBoxLinesAssignKeepingTheItemsThatStay)
{
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The number marks the item itself. Clearing the list and filling it again would lose it, so
    // finding 7 after the assignment proves that the first row was changed in place.
    list.item(0)->setData(Qt::UserRole, 7);
    const TPropInfo items = GetPropInfo(&list, QStringLiteral("Items"));
    ASSERT_TRUE(items.IsValid());
    EXPECT_EQ(items.Type.Name, QStringLiteral("TStrings"));
    EXPECT_EQ(items.Get(&list).toStringList(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(items.Set(&list, QStringList{"A", "B"}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), 7);
    // The first assignment shortened the list from three lines to two; this one makes it grow from
    // two to four.
    EXPECT_TRUE(items.Set(&list, QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(items.Get(&list).toStringList(), (QStringList{"1", "2", "3", "4"}));
}

TEST(PublishedProps, ComboBoxLines)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("x"), QStringLiteral("y")});
    const TPropInfo items = GetPropInfo(&combo, QStringLiteral("items"));
    ASSERT_TRUE(items.IsValid());
    EXPECT_TRUE(items.Set(&combo, QStringList{"X"}));
    EXPECT_EQ(items.Get(&combo).toStringList(), (QStringList{"X"}));
}

TEST(PublishedProps, TableColumnsAreACollectionWithCaptions)
{
    QTableWidget table(1, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("가격")});  // the second column has no header item
    const TPropInfo columns = GetPropInfo(&table, QStringLiteral("Columns"));
    ASSERT_TRUE(columns.IsValid());
    EXPECT_EQ(columns.Type.Kind, TTypeKind::tkClass);
    auto* view = qobject_cast<TCollectionView*>(columns.GetObject(&table));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(columns.GetObject(&table), view);  // one view per table
    ASSERT_EQ(view->Count(), 2);
    EXPECT_EQ(view->Item(2), nullptr);
    EXPECT_EQ(view->Item(-1), nullptr);
    // The info is looked up on column 0 but also used with column 1 below, so it must not be tied
    // to the object it came from.
    const TPropInfo caption = GetPropInfo(view->Item(0), QStringLiteral("Caption"));
    ASSERT_TRUE(caption.IsValid());
    EXPECT_EQ(caption.Type.Name, QStringLiteral("TCaption"));
    EXPECT_EQ(caption.Get(view->Item(0)).toString(), QStringLiteral("가격"));
    EXPECT_EQ(caption.Get(view->Item(1)).toString(), QString());
    // Column 1 has no header item yet, so setting its caption has to create one, or the next line
    // would use a null pointer.
    EXPECT_TRUE(caption.Set(view->Item(1), QStringLiteral("Qty")));
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), QStringLiteral("Qty"));
    EXPECT_EQ(PropCollectionCount(view), 2);
    EXPECT_EQ(PropCollectionItem(view, 1), view->Item(1));
    EXPECT_EQ(PropCollectionItem(view, 2), nullptr);
    // The result -1 tells an object that is no collection from a collection that is empty.
    EXPECT_EQ(PropCollectionCount(&table), -1);
    // The view obtained earlier must follow the table: its count drops to 1 without a new lookup.
    table.setColumnCount(1);
    EXPECT_EQ(view->Count(), 1);
}

}  // namespace
