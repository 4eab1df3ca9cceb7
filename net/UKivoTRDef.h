#pragma once
// Words of the transaction definition files (field data types and kinds), the
// one-character text splitter, and the dotted-path helpers that build and
// search category trees ("A.B.C" = node C below B below A).
//
// Tree views are QTreeWidget; a node is a QTreeWidgetItem whose text is the
// text of column 0 and whose data pointer sits in TreeNodeDataRole of column 0.

#include <QString>
#include <QStringList>

#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

enum TDataType : int {
    dtNone,
    dtChar,
    dtInt,
    dtLong,
    dtLongLong,
    dtFloat,
    dtDouble,
};

enum TDataKind : int {
    dkNon,
    dkStr,
    dkInt,
    dkFlt,
    dkOpt,
    dkUcd,
    dkUtf,
    dkAtr,
    dkCnt,
};

// "Char" .. "Double" -> dtChar .. dtDouble; any other word (case matters) -> dtNone.
TDataType GetDataTypeNum(const QString& Word);
// Inverse of GetDataTypeNum; empty text for dtNone or a value outside the table.
QString GetDataTypeName(TDataType Type);
// 0-based position of the word in "Char", "Int", "Long", "LongLong", "Float",
// "Double"; an unknown word also gives 0 (the position of "Char").
int GetDataTypePos(const QString& Word);
// "STR" .. "CNT" -> dkStr .. dkCnt; any other word -> dkNon.
TDataKind GetDataKindNum(const QString& Word);
// Inverse of GetDataKindNum; empty text for dkNon or a value outside the table.
QString GetDataKindName(TDataKind Kind);

// Clears List and fills it with the pieces of Text between occurrences of Sep,
// the piece after the last Sep included even when empty (so an empty Text gives
// one empty entry). Returns the number of entries.
int StrParse(QChar Sep, const QString& Text, QStringList& List);

// Role of column 0 that holds a node's data pointer (a void*).
inline constexpr int TreeNodeDataRole = Qt::UserRole;
void* TreeNodeData(const QTreeWidgetItem* Node);
void SetTreeNodeData(QTreeWidgetItem* Node, void* Obj);

// Adds the dotted Path to the tree. The first part is looked up among all nodes
// of the tree (FindRootNode), each later part among the children of the node
// before it; missing nodes are created (a top-level node after the last one, or
// a last child) and carry Obj. Existing nodes keep their data. An empty Path
// adds nothing.
void AddTreeNode(QTreeWidget* TreeView, const QString& Path, void* Obj);
// The first direct child of Node whose text equals Text; nullptr when none.
QTreeWidgetItem* FindNode(QTreeWidgetItem* Node, const QString& Text);
// The first node of the whole tree, depth first in display order (so a deeper
// node can match before a later top-level one), whose text equals Text.
QTreeWidgetItem* FindRootNode(QTreeWidget* TreeView, const QString& Text);
// The dotted path from the top-level node down to the selected node; empty text
// when nothing is selected.
QString GetTreeViewSelect(QTreeWidget* TreeView);
// Deletes the selected node with its subtree, then every ancestor left without
// children, up to the top.
void DelTree(QTreeWidget* TreeView);
// Deletes the node that the dotted Path names (first part found as AddTreeNode
// finds it, later parts as direct children) with its subtree. Creates nothing;
// returns false and removes nothing when some part of the path is missing.
bool DelTreeNode(QTreeWidget* TreeView, const QString& Path);
