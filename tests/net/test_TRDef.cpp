/*
 * Tests the helpers around request definitions: words for data types and kinds, splitting of text
 * at a separator, and a tree widget addressed by dotted paths. The tree helpers build on one
 * another's rules: the first part of a path is looked for in the whole tree, and later parts among
 * direct children of the node found so far. Whole trees are compared as indented text, so a node
 * that is added, lost or moved by mistake shows up.
 */
#include "net/UKivoTRDef.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TRDefWords, DataTypes)
{
    // pos is the zero-based position of the type. An unknown word also gets 0, the position of
    // Char, so only the type tells the two apart.
    struct Case { const char16_t* word; TDataType type; int pos; };
    const Case cases[] = {
        {u"Char", dtChar, 0},     {u"Int", dtInt, 1},       {u"Long", dtLong, 2},
        {u"LongLong", dtLongLong, 3}, {u"Float", dtFloat, 4}, {u"Double", dtDouble, 5},
        // Exact and case-sensitive; everything else is no type at position 0.
        {u"char", dtNone, 0},     {u"INT", dtNone, 0},      {u"Long ", dtNone, 0},
        {u"", dtNone, 0},         {u"Str", dtNone, 0},      {u"Integer", dtNone, 0},
    };
    for (const Case& c : cases) {
        const QString w = QString::fromUtf16(c.word);
        EXPECT_EQ(GetDataTypeNum(w), c.type) << w.toStdString();
        EXPECT_EQ(GetDataTypePos(w), c.pos) << w.toStdString();
        // dtNone has no word of its own, so converting back is checked for real types and the
        // empty name separately below.
        if (c.type != dtNone) {
            EXPECT_EQ(GetDataTypeName(c.type), w);
        }
    }
    EXPECT_EQ(GetDataTypeName(dtNone), QString());
    EXPECT_EQ(GetDataTypeName(TDataType(7)), QString());
    EXPECT_EQ(GetDataTypeName(TDataType(-1)), QString());
}

// Kinds are matched exactly, like types. Even "NON" is not a word for dkNon; it ends there because
// it is unknown, as " STR" does with its leading blank.
TEST(TRDefWords, DataKinds)
{
    struct Case { const char16_t* word; TDataKind kind; };
    const Case cases[] = {
        {u"STR", dkStr}, {u"INT", dkInt}, {u"FLT", dkFlt}, {u"OPT", dkOpt},
        {u"UCD", dkUcd}, {u"UTF", dkUtf}, {u"ATR", dkAtr}, {u"CNT", dkCnt},
        {u"str", dkNon}, {u"", dkNon},    {u"NON", dkNon}, {u" STR", dkNon},
    };
    for (const Case& c : cases) {
        const QString w = QString::fromUtf16(c.word);
        EXPECT_EQ(GetDataKindNum(w), c.kind) << w.toStdString();
        if (c.kind != dkNon) {
            EXPECT_EQ(GetDataKindName(c.kind), w);
        }
    }
    EXPECT_EQ(GetDataKindName(dkNon), QString());
    EXPECT_EQ(GetDataKindName(TDataKind(9)), QString());
}

TEST(TRDefStrParse, Table)
{
    // A text with n separators gives n + 1 parts, so "2..001" gives "2", "" and "001", and empty
    // text still gives one empty part. Blanks around a part are kept; trimming is left to the
    // caller.
    struct Case { QChar sep; const char16_t* text; QStringList parts; };
    const Case cases[] = {
        {u'.', u"", {u""_s}},
        {u'.', u"A.", {u"A"_s, u""_s}},
        {u'.', u".", {u""_s, u""_s}},
        {u'.', u"A", {u"A"_s}},
        {u'.', u"G.A.B", {u"G"_s, u"A"_s, u"B"_s}},
        {u'.', u"2..001", {u"2"_s, u""_s, u"001"_s}},
        {u'/', u"1/2/3", {u"1"_s, u"2"_s, u"3"_s}},
        {u'/', u"매수/매도", {u"매수"_s, u"매도"_s}},
        {u'/', u" a / b ", {u" a "_s, u" b "_s}},
    };
    for (const Case& c : cases) {
        // The list starts with old entries to show that StrParse replaces its contents rather than
        // appending to them.
        QStringList list{u"stale"_s, u"entries"_s};
        const int n = StrParse(c.sep, QString::fromUtf16(c.text), list);
        EXPECT_EQ(list, c.parts) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(n, c.parts.size());
    }
}

// A tree shown as indented text, for comparing whole trees at once.
QString Dump(QTreeWidget& tree)
{
    QString out;
    // The iterator visits a parent before its children and siblings in display order, so the
    // indent taken from the number of ancestors is enough to show the shape of the tree.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out += QString(depth * 2, u' ') + (*it)->text(0) + u'\n';
    }
    return out;
}

TEST(TRDefTree, AddBuildsPathsAndKeepsExistingData)
{
    QTreeWidget tree;
    // Only the addresses matter here: they serve as the objects attached to nodes and show which
    // call created a node.
    int a = 1, b = 2;
    AddTreeNode(&tree, u"KOSPI.전기전자.반도체"_s, &a);
    AddTreeNode(&tree, u"KOSPI.전기전자.가전"_s, &b);
    AddTreeNode(&tree, u"KOSDAQ"_s, &b);
    AddTreeNode(&tree, u"KOSPI.전기전자"_s, &b);  // all there: nothing new
    EXPECT_EQ(Dump(tree), u"KOSPI\n  전기전자\n    반도체\n    가전\nKOSDAQ\n"_s);

    QTreeWidgetItem* kospi = tree.topLevelItem(0);
    EXPECT_EQ(TreeNodeData(kospi), &a);
    // The second path ran through this node with &b, but the node was made by the first path and
    // keeps &a. The object is attached to newly made nodes only.
    EXPECT_EQ(TreeNodeData(kospi->child(0)), &a);
    EXPECT_EQ(TreeNodeData(kospi->child(0)->child(1)), &b);
    EXPECT_EQ(TreeNodeData(tree.topLevelItem(1)), &b);
    EXPECT_EQ(TreeNodeData(nullptr), nullptr);

    // Without an object the new nodes carry none.
    AddTreeNode(&tree, u"ETF"_s, nullptr);
    EXPECT_EQ(TreeNodeData(tree.topLevelItem(2)), nullptr);

    // An empty path adds nothing; empty parts inside a path are names.
    AddTreeNode(&tree, QString(), &a);
    EXPECT_EQ(tree.topLevelItemCount(), 3);
    AddTreeNode(&tree, u"ETF..X"_s, nullptr);
    // "ETF..X" has an empty middle part, which becomes a node without text: the line with two
    // blanks and nothing after them.
    EXPECT_EQ(Dump(tree), u"KOSPI\n  전기전자\n    반도체\n    가전\nKOSDAQ\nETF\n  \n    X\n"_s);
}

TEST(TRDefTree, FirstPartMatchesDeeperNodeFirst)
{
    QTreeWidget tree;
    AddTreeNode(&tree, u"A.X"_s, nullptr);
    AddTreeNode(&tree, u"B"_s, nullptr);
    // "X" is found below A before any top-level node could be made.
    AddTreeNode(&tree, u"X.Y"_s, nullptr);
    EXPECT_EQ(Dump(tree), u"A\n  X\n    Y\nB\n"_s);

    // Depth first in display order: A's child X comes before a later top-level X.
    QTreeWidgetItem* top = new QTreeWidgetItem(QStringList{u"X"_s});
    tree.addTopLevelItem(top);
    // Two nodes are now called X, one below A and one at top level. The walk enters A's children
    // before it reaches the later top-level nodes.
    EXPECT_EQ(FindRootNode(&tree, u"X"_s), tree.topLevelItem(0)->child(0));
    EXPECT_EQ(FindRootNode(&tree, u"B"_s), tree.topLevelItem(1));
    EXPECT_EQ(FindRootNode(&tree, u"x"_s), nullptr);
    EXPECT_EQ(FindRootNode(nullptr, u"X"_s), nullptr);
}

TEST(TRDefTree, FindNodeLooksAtDirectChildrenOnly)
{
    QTreeWidget tree;
    AddTreeNode(&tree, u"A.B.C"_s, nullptr);
    AddTreeNode(&tree, u"A.D"_s, nullptr);
    QTreeWidgetItem* a = tree.topLevelItem(0);
    EXPECT_EQ(FindNode(a, u"B"_s), a->child(0));
    EXPECT_EQ(FindNode(a, u"D"_s), a->child(1));
    // C is a grandchild of A, so it must not be found from A even though it lies below it.
    EXPECT_EQ(FindNode(a, u"C"_s), nullptr);
    EXPECT_EQ(FindNode(nullptr, u"B"_s), nullptr);
}

TEST(TRDefTree, SelectedPath)
{
    QTreeWidget tree;
    EXPECT_EQ(GetTreeViewSelect(&tree), QString());
    AddTreeNode(&tree, u"선물.2612.101W3"_s, nullptr);
    QTreeWidgetItem* leaf = tree.topLevelItem(0)->child(0)->child(0);
    tree.setCurrentItem(leaf);
    EXPECT_EQ(GetTreeViewSelect(&tree), u"선물.2612.101W3"_s);
    tree.setCurrentItem(tree.topLevelItem(0));
    EXPECT_EQ(GetTreeViewSelect(&tree), u"선물"_s);
    // Clearing the selection leaves Qt's current item in place, so the empty result shows that the
    // path is taken from the selected item and not from the current one.
    tree.clearSelection();
    EXPECT_EQ(GetTreeViewSelect(&tree), QString());
    EXPECT_EQ(GetTreeViewSelect(nullptr), QString());
}

TEST(TRDefTree, DelTreePrunesEmptiedAncestors)
{
    // paths build the tree, select names the node to delete, and after is the expected dump.
    // DelTree removes the selected node with its subtree, then climbs and removes ancestors left
    // without children: deleting A.B.C takes B along, and A too unless it has another child such
    // as E.
    struct Case { const char* name; QStringList paths; const char16_t* select; const char16_t* after; };
    const Case cases[] = {
        {"sibling keeps the parent", {u"A.B.C"_s, u"A.B.D"_s}, u"A.B.C", u"A\n  B\n    D\n"},
        {"pruned up to a node with children", {u"A.B.C"_s, u"A.E"_s}, u"A.B.C", u"A\n  E\n"},
        {"whole chain goes", {u"A.B.C"_s, u"Z"_s}, u"A.B.C", u"Z\n"},
        {"subtree goes with its node", {u"A.B.C"_s, u"A.B.D"_s, u"A.E"_s}, u"A.B", u"A\n  E\n"},
        {"top-level node", {u"A.B"_s, u"Z"_s}, u"A", u"Z\n"},
    };
    for (const Case& c : cases) {
        QTreeWidget tree;
        for (const QString& p : c.paths)
            AddTreeNode(&tree, p, nullptr);
        QStringList parts = QString::fromUtf16(c.select).split(u'.');
        // DelTree works on the selection, so the node is first found the way the helpers resolve a
        // path: the first part anywhere, the rest child by child.
        QTreeWidgetItem* node = FindRootNode(&tree, parts.takeFirst());
        for (const QString& p : parts)
            node = FindNode(node, p);
        ASSERT_NE(node, nullptr) << c.name;
        tree.setCurrentItem(node);
        DelTree(&tree);
        EXPECT_EQ(Dump(tree), QString::fromUtf16(c.after)) << c.name;
    }

    QTreeWidget tree;
    AddTreeNode(&tree, u"A.B"_s, nullptr);
    DelTree(&tree);  // nothing selected
    EXPECT_EQ(Dump(tree), u"A\n  B\n"_s);
    DelTree(nullptr);
}

// Unlike DelTree, this goes by path and leaves emptied ancestors in place: after B and D are gone,
// A is still there. A path that does not resolve returns false and must not create nodes on the
// way.
TEST(TRDefTree, DelTreeNodeRemovesTheNamedNodeOnly)
{
    QTreeWidget tree;
    AddTreeNode(&tree, u"A.B.C"_s, nullptr);
    AddTreeNode(&tree, u"A.D"_s, nullptr);

    EXPECT_FALSE(DelTreeNode(&tree, u"A.X"_s));
    EXPECT_FALSE(DelTreeNode(&tree, u"Q.B"_s));
    EXPECT_FALSE(DelTreeNode(&tree, QString()));
    EXPECT_EQ(Dump(tree), u"A\n  B\n    C\n  D\n"_s);  // nothing made, nothing gone

    EXPECT_TRUE(DelTreeNode(&tree, u"A.B"_s));
    EXPECT_EQ(Dump(tree), u"A\n  D\n"_s);
    // The first part is found anywhere in the tree, as AddTreeNode finds it.
    EXPECT_TRUE(DelTreeNode(&tree, u"D"_s));
    EXPECT_EQ(Dump(tree), u"A\n"_s);
    EXPECT_FALSE(DelTreeNode(nullptr, u"A"_s));
}

}  // namespace
