#include "net/UKivoTransControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

TEST(TransProps, QtTypesGetTheStoredTypeNames)
{
    QLabel label;
    struct Case {
        const char* prop;
        const char* type;
        TTypeKind kind;
    } cases[] = {
        {"text", "TCaption", tkUString},
        {"windowTitle", "TCaption", tkUString},
        {"toolTip", "String", tkUString},
        {"objectName", "TComponentName", tkUString},
        {"font", "TFont", tkClass},
        {"enabled", "Boolean", tkEnumeration},
        {"margin", "Integer", tkInteger},
        {"textFormat", "TextFormat", tkEnumeration},
        {"alignment", "Alignment", tkSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        const TTransPropInfo p = TransPropInfo(&label, QString::fromLatin1(c.prop));
        ASSERT_TRUE(p.IsValid());
        EXPECT_EQ(p.Type.Name, QString::fromLatin1(c.type));
        EXPECT_EQ(p.Type.Kind, c.kind);
    }
}

TEST(TransProps, OnlyWritablePropertiesArePublishedAndNamesIgnoreCase)
{
    QLineEdit edit(QStringLiteral("가나"));
    EXPECT_FALSE(TransPropInfo(&edit, QStringLiteral("displayText")).IsValid());  // read-only
    const TTransPropInfo text = TransPropInfo(&edit, QStringLiteral("TEXT"));
    ASSERT_TRUE(text.IsValid());
    EXPECT_EQ(text.Get(&edit).toString(), QStringLiteral("가나"));
    EXPECT_TRUE(text.Set(&edit, QStringLiteral("다라")));
    EXPECT_EQ(edit.text(), QStringLiteral("다라"));
    EXPECT_FALSE(TransPropInfo(&edit, QStringLiteral("NoSuchProperty")).IsValid());
    EXPECT_EQ(text.GetObject(&edit), nullptr);
}

TEST(TransProps, ListBoxLinesAssignKeepingTheItemsThatStay)
{
    QListWidget list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.item(0)->setData(Qt::UserRole, 7);
    const TTransPropInfo items = TransPropInfo(&list, QStringLiteral("Items"));
    ASSERT_TRUE(items.IsValid());
    EXPECT_EQ(items.Type.Name, QStringLiteral("TStrings"));
    EXPECT_EQ(items.Get(&list).toStringList(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(items.Set(&list, QStringList{"A", "B"}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), 7);
    EXPECT_TRUE(items.Set(&list, QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(items.Get(&list).toStringList(), (QStringList{"1", "2", "3", "4"}));
}

TEST(TransProps, ComboBoxLines)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("x"), QStringLiteral("y")});
    const TTransPropInfo items = TransPropInfo(&combo, QStringLiteral("items"));
    ASSERT_TRUE(items.IsValid());
    EXPECT_TRUE(items.Set(&combo, QStringList{"X"}));
    EXPECT_EQ(items.Get(&combo).toStringList(), (QStringList{"X"}));
}

TEST(TransProps, TableColumnsAreACollectionWithCaptions)
{
    QTableWidget table(1, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("가격")});  // the second column has no header item
    const TTransPropInfo columns = TransPropInfo(&table, QStringLiteral("Columns"));
    ASSERT_TRUE(columns.IsValid());
    EXPECT_EQ(columns.Type.Kind, tkClass);
    auto* view = qobject_cast<TTransCollectionView*>(columns.GetObject(&table));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(columns.GetObject(&table), view);  // one view per table
    ASSERT_EQ(view->Count(), 2);
    EXPECT_EQ(view->Item(2), nullptr);
    EXPECT_EQ(view->Item(-1), nullptr);
    const TTransPropInfo caption = TransPropInfo(view->Item(0), QStringLiteral("Caption"));
    ASSERT_TRUE(caption.IsValid());
    EXPECT_EQ(caption.Type.Name, QStringLiteral("TCaption"));
    EXPECT_EQ(caption.Get(view->Item(0)).toString(), QStringLiteral("가격"));
    EXPECT_EQ(caption.Get(view->Item(1)).toString(), QString());
    EXPECT_TRUE(caption.Set(view->Item(1), QStringLiteral("Qty")));
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), QStringLiteral("Qty"));
    EXPECT_EQ(TransCollectionCount(view), 2);
    EXPECT_EQ(TransCollectionItem(view, 1), view->Item(1));
    EXPECT_EQ(TransCollectionCount(&table), -1);
    table.setColumnCount(1);
    EXPECT_EQ(view->Count(), 1);
}

TEST(TransItem, CheckStrLooksForDoubleByteCharacters)
{
    EXPECT_FALSE(TTransItemObject::CheckStr(QStringLiteral("Code 123")));
    EXPECT_TRUE(TTransItemObject::CheckStr(QStringLiteral("A종목")));
    EXPECT_FALSE(TTransItemObject::CheckStr(QString()));
    EXPECT_TRUE(TTransItemObject::CheckStr(QByteArray("\xB0\xA1", 2)));
    EXPECT_FALSE(TTransItemObject::CheckStr(QByteArray("abc")));
}

TEST(WideStrings, TextSplitsAtEveryLineBreak)
{
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {"a"}},
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\rb\nc"), {"a", "b", "c"}},
        {QStringLiteral("a\n\nb\r\n"), {"a", "", "b"}},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029) + QStringLiteral("c"), {"a", "b", "c"}},
        {QStringLiteral("\r\n"), {""}},
        {QStringLiteral("\n\r"), {"", ""}},
    };
    for (const Case& c : cases) {
        TWideStrings s;
        s.SetText(c.text);
        EXPECT_EQ(s.ToStringList(), c.lines) << c.text.toStdString();
    }
    TWideStrings s;
    s.Add(QStringLiteral("가"));
    s.Add(QString());
    EXPECT_EQ(s.Text(), QStringLiteral("가\r\n\r\n"));
    EXPECT_EQ(s.Get(5), QString());
}

TEST(WideStrings, GrowsByFourThenSixteenThenAQuarter)
{
    const std::pair<int, int> steps[] = {{1, 4}, {5, 8}, {9, 12}, {13, 28}, {29, 44}, {61, 76}, {77, 95}};
    TWideStrings s;
    for (const auto& [count, capacity] : steps) {
        while (s.Count() < count)
            EXPECT_EQ(s.Add(QString::number(s.Count())), s.Count() - 1);
        EXPECT_EQ(s.Capacity(), capacity) << count;
    }
    EXPECT_EQ(s.Get(76), QStringLiteral("76"));
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
}

}  // namespace
