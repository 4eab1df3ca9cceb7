/*
 * Converts the type and kind words of transaction definitions to enum values and back through two
 * word tables, splits text at a separator, and edits category trees addressed by dotted paths. The
 * tables and the enums depend on each other's order, because a value is always the table index
 * plus one. StrParse is the base of the path functions: AddTreeNode and DelTreeNode split the path
 * with it, find the first part with FindRootNode and then go down one level per part with
 * FindNode. DelTree and GetTreeViewSelect start from the selected node and climb through its
 * parents.
 */
#include "net/UKivoTRDef.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <iterator>

namespace {

// Index = enumeration value - 1.
const char16_t* const kTypeWords[] = {u"Char", u"Int", u"Long", u"LongLong", u"Float", u"Double"};
const char16_t* const kKindWords[] = {u"STR", u"INT", u"FLT", u"OPT", u"UCD", u"UTF", u"ATR", u"CNT"};

// Taking the table by array reference lets the compiler deduce its size, so a word added to a
// table is searched without further change. A miss gives -1, which the callers' "+ 1" turns into
// 0, the enums' "none" value.
template <std::size_t N>
int WordIndex(const char16_t* const (&words)[N], const QString& word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (word == QStringView(words[i]))
            return int(i);
    }
    return -1;
}

// The node a dotted path names, its first part found as AddTreeNode finds it.
QTreeWidgetItem* WalkPath(QTreeWidget* tree, const QStringList& parts)
{
    QTreeWidgetItem* node = FindRootNode(tree, parts.first());
    for (qsizetype i = 1; node && i < parts.size(); ++i)
        node = FindNode(node, parts.at(i));
    return node;
}

QTreeWidgetItem* SelectedNode(QTreeWidget* tree)
{
    // The current item stands for the tree's one selected node while it is
    // selected; otherwise the first selected item, if any.
    QTreeWidgetItem* cur = tree->currentItem();
    if (cur && cur->isSelected())
        return cur;
    const QList<QTreeWidgetItem*> sel = tree->selectedItems();
    return sel.isEmpty() ? nullptr : sel.first();
}

}  // namespace

TDataType GetDataTypeNum(const QString& Word)
{
    return TDataType(WordIndex(kTypeWords, Word) + 1);
}

QString GetDataTypeName(TDataType Type)
{
    const int i = int(Type) - 1;
    if (i < 0 || i >= int(std::size(kTypeWords)))
        return {};
    return QString::fromUtf16(kTypeWords[i]);
}

int GetDataTypePos(const QString& Word)
{
    const int i = WordIndex(kTypeWords, Word);
    return i < 0 ? 0 : i;
}

TDataKind GetDataKindNum(const QString& Word)
{
    return TDataKind(WordIndex(kKindWords, Word) + 1);
}

QString GetDataKindName(TDataKind Kind)
{
    const int i = int(Kind) - 1;
    if (i < 0 || i >= int(std::size(kKindWords)))
        return {};
    return QString::fromUtf16(kKindWords[i]);
}

// With '/' as separator, "1/2/" gives "1", "2" and an empty third entry, and returns 3. Since the
// last piece is appended unconditionally, callers may use List.first() without checking for an
// empty list.
int StrParse(QChar Sep, const QString& Text, QStringList& List)
{
    List.clear();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Text.indexOf(Sep, from);
        if (at < 0)
            break;
        List.append(Text.mid(from, at - from));
        from = at + 1;
    }
    List.append(Text.mid(from));
    return int(List.size());
}

void* TreeNodeData(const QTreeWidgetItem* Node)
{
    if (!Node)
        return nullptr;
    return Node->data(0, TreeNodeDataRole).value<void*>();
}

// Only the pointer is stored. The node does not own Obj, so deleting the node leaves the object
// alive, and Obj must outlive any use of the stored pointer.
void SetTreeNodeData(QTreeWidgetItem* Node, void* Obj)
{
    if (Node)
        Node->setData(0, TreeNodeDataRole, QVariant::fromValue(Obj));
}

void AddTreeNode(QTreeWidget* TreeView, const QString& Path, void* Obj)
{
    if (!TreeView || Path.isEmpty())
        return;
    QStringList parts;
    StrParse(u'.', Path, parts);

    // In a tree that holds A with child B, the path "B.D" finds the B below A and adds D there; no
    // new top-level B appears.
    QTreeWidgetItem* node = FindRootNode(TreeView, parts.first());
    if (!node) {
        // The data is set while the item still has no tree, so the tree emits no itemChanged
        // signal for it. Adding the item then passes its ownership to the tree.
        node = new QTreeWidgetItem(QStringList{parts.first()});
        SetTreeNodeData(node, Obj);
        TreeView->addTopLevelItem(node);
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QTreeWidgetItem* child = FindNode(node, parts.at(i));
        if (!child) {
            child = new QTreeWidgetItem(QStringList{parts.at(i)});
            SetTreeNodeData(child, Obj);
            node->addChild(child);
        }
        node = child;
    }
}

QTreeWidgetItem* FindNode(QTreeWidgetItem* Node, const QString& Text)
{
    if (!Node)
        return nullptr;
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem* child = Node->child(i);
        if (child->text(0) == Text)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem* FindRootNode(QTreeWidget* TreeView, const QString& Text)
{
    if (!TreeView)
        return nullptr;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it) {
        if ((*it)->text(0) == Text)
            return *it;
    }
    return nullptr;
}

// Builds the path backwards, putting each ancestor's text in front. The result names the same node
// again only while no node text contains a dot itself and no earlier node matches.
QString GetTreeViewSelect(QTreeWidget* TreeView)
{
    if (!TreeView)
        return {};
    const QTreeWidgetItem* node = SelectedNode(TreeView);
    if (!node)
        return {};
    QString path = node->text(0);
    for (node = node->parent(); node; node = node->parent())
        path = node->text(0) + u'.' + path;
    return path;
}

void DelTree(QTreeWidget* TreeView)
{
    if (!TreeView)
        return;
    QTreeWidgetItem* node = SelectedNode(TreeView);
    if (!node)
        return;
    QTreeWidgetItem* parent = node->parent();
    delete node;
    // An ancestor that still has children keeps all of its own ancestors too.
    while (parent && parent->childCount() == 0) {
        QTreeWidgetItem* up = parent->parent();
        delete parent;
        parent = up;
    }
}

// Unlike DelTree, this leaves ancestors in place even when the deletion takes their last child.
bool DelTreeNode(QTreeWidget* TreeView, const QString& Path)
{
    if (!TreeView || Path.isEmpty())
        return false;
    QStringList parts;
    StrParse(u'.', Path, parts);
    QTreeWidgetItem* node = WalkPath(TreeView, parts);
    if (!node)
        return false;
    delete node;
    return true;
}
