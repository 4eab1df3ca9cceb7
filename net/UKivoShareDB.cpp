/*
 * Keeps tables as columns of text: row i of a table is entry i in the row list of each of its
 * fields, so row operations on a table go through all its fields. Numbers and booleans are
 * converted to and from text, with a default when a text does not convert. Save and Load carry
 * values for tables and fields that already exist, matched by name, while SaveInfo and LoadInfo
 * carry the layout; a new store therefore needs its tables, from LoadInfo or Add, before Load can
 * fill them. Both pairs share the XML helpers between them.
 */
#include "net/UKivoShareDB.h"

#include "net/UKivoClassProp.h"
#include "net/UKivoNumText.h"
#include "platform/vcl/AppPaths.h"
#include "platform/vcl/FileSave.h"
#include "platform/win32/Registry.h"

#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtDebug>

#include <algorithm>
#include <memory>
#include <vector>

namespace kivo {

// ---------------------------------------------------------------- field item

TShareFieldItem::TShareFieldItem(TShareField* collection) : TCollectionItem(collection)
{
    // Add() only constructs the item, so the base constructor is what enters it in the collection,
    // and Count() - 1 is already the item's own index here: the third field becomes "SHFIELD2". An
    // item without a collection takes number 0.
    FFieldName = QStringLiteral("SHFIELD") + QString::number(collection ? collection->Count() - 1 : 0);
}

// Rows, value and name are copied, but the two targets are shared: both items then point at the
// same objects. A source of another type is left to the base class.
bool TShareFieldItem::Assign(const QObject* source)
{
    auto* src = qobject_cast<const TShareFieldItem*>(source);
    if (!src)
        return TCollectionItem::Assign(source);
    FValueList = src->FValueList;
    FValue = src->FValue;
    FFieldName = src->FFieldName;
    fTargetProp = src->fTargetProp;
    fTargetList = src->fTargetList;
    return true;
}

// The pointer is held as a plain QObject in a QPointer, so this returns null once the target has
// been destroyed. The static cast holds because SetTargetProp is typed and Assign copies only from
// another field item; a new way to set the member must keep to TClassProp.
TClassProp* TShareFieldItem::TargetProp() const
{
    return static_cast<TClassProp*>(fTargetProp.data());
}

void TShareFieldItem::SetTargetProp(TClassProp* prop)
{
    fTargetProp = prop;
}

TClassPropList* TShareFieldItem::TargetList() const
{
    return static_cast<TClassPropList*>(fTargetList.data());
}

void TShareFieldItem::SetTargetList(TClassPropList* list)
{
    fTargetList = list;
}

QObject* TShareFieldItem::TargetPropObject() const
{
    return fTargetProp.data();
}

QObject* TShareFieldItem::TargetListObject() const
{
    return fTargetList.data();
}

// The value is stored only as text, so each read converts afresh and a text that is no integer
// reads 0. The stored text itself stays unchanged.
int TShareFieldItem::AsInteger() const
{
    return StrToIntDef(FValue, 0);
}

void TShareFieldItem::SetAsInteger(int value)
{
    FValue = QString::number(value);
}

double TShareFieldItem::AsDouble() const
{
    return StrToFloatDef(FValue, 0.0);
}

void TShareFieldItem::SetAsDouble(double value)
{
    FValue = FloatToStr(value);
}

bool TShareFieldItem::AsBoolean() const
{
    return StrToBoolDef(FValue, false);
}

void TShareFieldItem::SetAsBoolean(bool value)
{
    FValue = BoolToStr(value);
}

// Appends to this field alone. Rows of a table stay aligned only if its other fields get an append
// too, as AppendRecord does. With three rows held, the new one gets index 3.
int TShareFieldItem::AddString(const QString& value)
{
    FValueList.append(value);
    return int(FValueList.size()) - 1;
}

int TShareFieldItem::AddInteger(int value)
{
    return AddString(QString::number(value));
}

int TShareFieldItem::AddDouble(double value)
{
    return AddString(FloatToStr(value));
}

int TShareFieldItem::AddBoolean(bool value)
{
    return AddString(BoolToStr(value));
}

QString TShareFieldItem::GetAsRowString(int index) const
{
    if (index < 0 || index >= FValueList.size())
        return {};
    return FValueList[index];
}

// An index out of range needs no check of its own: GetAsRowString answers it with an empty text,
// which does not convert and so gives the default. The double and boolean forms work the same way.
int TShareFieldItem::GetAsRowInteger(int index) const
{
    return StrToIntDef(GetAsRowString(index), 0);
}

double TShareFieldItem::GetAsRowDouble(int index) const
{
    return StrToFloatDef(GetAsRowString(index), 0.0);
}

bool TShareFieldItem::GetAsRowBoolean(int index) const
{
    return StrToBoolDef(GetAsRowString(index), false);
}

// Writing never lengthens the list, so a row must first exist through AppendRecord or one of the
// Add methods.
void TShareFieldItem::SetAsRowString(int index, const QString& value)
{
    if (index < 0 || index >= FValueList.size())
        return;
    FValueList[index] = value;
}

void TShareFieldItem::SetAsRowInteger(int index, int value)
{
    SetAsRowString(index, QString::number(value));
}

void TShareFieldItem::SetAsRowDouble(int index, double value)
{
    SetAsRowString(index, FloatToStr(value));
}

void TShareFieldItem::SetAsRowBoolean(int index, bool value)
{
    SetAsRowString(index, BoolToStr(value));
}

// Compares whole texts, case included, and gives the first matching row or -1.
int TShareFieldItem::Locate(const QString& value) const
{
    return int(FValueList.indexOf(value));
}

// The number is searched for as text, so 7 finds "7" but not "07". DeleteRecord with an integer
// differs: it converts each row and compares numbers.
int TShareFieldItem::Locate(int value) const
{
    return Locate(QString::number(value));
}

// ---------------------------------------------------------------- field list

TShareField::TShareField(QObject* owner) : TCollection(owner) {}

TShareFieldItem* TShareField::Add()
{
    return new TShareFieldItem(this);
}

TShareFieldItem* TShareField::Find(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        TShareFieldItem* f = Items(i);
        if (f->FieldName() == name)
            return f;
    }
    return nullptr;
}

// ---------------------------------------------------------------- table item

TShareTableItem::TShareTableItem(TShareTable* collection)
    : TCollectionItem(collection), FTempItem(new TShareFieldItem(nullptr)), FShTable(collection),
      FFields(new TShareField(this))
{
    FTableName = QStringLiteral("SHTABLE") + QString::number(collection ? collection->Count() - 1 : 0);
}

TShareTableItem::~TShareTableItem()
{
    // The spare item was made without a collection, so nothing else owns it and it has to be
    // deleted here. FFields, in contrast, was given this item as its owner.
    delete FTempItem;
}

// Copies the save flag, the fields and the name. The item stays in its own collection, and its
// lock and spare item are not touched; the lock is not taken either, so callers that share the
// table between threads must hold it.
bool TShareTableItem::Assign(const QObject* source)
{
    auto* src = qobject_cast<const TShareTableItem*>(source);
    if (!src)
        return TCollectionItem::Assign(source);
    FCanSave = src->FCanSave;
    FFields->Assign(src->FFields);
    FTableName = src->FTableName;
    return true;
}

QObject* TShareTableItem::FieldsObject() const
{
    return FFields;
}

// All unknown names of a table share the one spare item. A value written under a wrong name
// therefore lands there without an error and is read back under any other unknown name, so a
// caller that must know whether a field exists should use Fields()->Find and test for null.
TShareFieldItem* TShareTableItem::FieldByName(const QString& name) const
{
    if (TShareFieldItem* f = FFields->Find(name))
        return f;
    return FTempItem;
}

// The first field speaks for the table. Other fields can hold a different number of rows, because
// Load sets each list from that field's own COUNT and the field's Add methods lengthen one list
// only.
int TShareTableItem::RecordCount() const
{
    if (FFields->Count() == 0)
        return 0;
    return FFields->Items(0)->RecordCount();
}

// Gives each field an empty row, to be filled with the SetAsRow methods at the returned index. The
// index comes from the last field: with fields of four rows each the result is 4. A table without
// fields gets no row and returns 0.
int TShareTableItem::AppendRecord()
{
    int index = 0;
    for (int i = 0; i < FFields->Count(); ++i)
        index = FFields->Items(i)->AddString(QString());
    return index;
}

// Checks the index against each field separately, so a field too short to have the row is passed
// over while the others lose it. DeleteRecord by index rules that case out before calling; the
// overloads that search by value do not.
void TShareTableItem::RemoveRow(int index)
{
    for (int i = 0; i < FFields->Count(); ++i) {
        QStringList& rows = FFields->Items(i)->Rows();
        if (index >= 0 && index < rows.size())
            rows.removeAt(index);
    }
}

void TShareTableItem::DeleteRecord(int index)
{
    // A row that is not a row of every field is left alone: removing it from
    // only some fields would shift the rows of those fields against the others.
    if (index < 0)
        return;
    for (int i = 0; i < FFields->Count(); ++i)
        if (index >= FFields->Items(i)->RecordCount())
            return;
    RemoveRow(index);
}

void TShareTableItem::DeleteRecord(const QString& name, const QString& value)
{
    TShareFieldItem* f = FFields->Find(name);
    if (!f)
        return;
    // Goes from the last row to the first because each removal moves the later rows down by one.
    // With rows a, x, x it removes row 2 and then row 1; going upwards, the second x would move
    // into row 1 just after that row was dealt with and be missed.
    for (int row = f->RecordCount() - 1; row >= 0; --row)
        if (f->GetAsRowString(row) == value)
            RemoveRow(row);
}

// Compares converted numbers rather than texts, so value 0 also removes rows that are empty or
// hold words. Use the text overload to remove only rows that read exactly "0".
void TShareTableItem::DeleteRecord(const QString& name, int value)
{
    TShareFieldItem* f = FFields->Find(name);
    if (!f)
        return;
    for (int row = f->RecordCount() - 1; row >= 0; --row) {
        // A text that does not convert reads 0, as every integer read here does.
        if (StrToIntDef(f->Rows()[row], 0) == value)
            RemoveRow(row);
    }
}

// The result -1 stands both for a field that does not exist and for a value that is not found.
int TShareTableItem::Locate(const QString& name, const QString& value) const
{
    TShareFieldItem* f = FFields->Find(name);
    if (!f)
        return -1;
    return f->Locate(value);
}

int TShareTableItem::Locate(const QString& name, int value) const
{
    return Locate(name, QString::number(value));
}

// Empties the row lists only; the fields, their names and their single values remain.
void TShareTableItem::DataClear()
{
    for (int i = 0; i < FFields->Count(); ++i)
        FFields->Items(i)->Clear();
}

// ---------------------------------------------------------------- table list

TShareTable::TShareTable(TKivoShareDB* parent) : TCollection(parent), FParent(parent) {}

TShareTableItem* TShareTable::Add()
{
    return new TShareTableItem(this);
}

TShareTableItem* TShareTable::Find(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        TShareTableItem* t = Items(i);
        if (t->TableName() == name)
            return t;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the store

TKivoShareDB::TKivoShareDB(QObject* owner) : TKivoComponent(owner), FTables(new TShareTable(this)) {}

TKivoShareDB::~TKivoShareDB() = default;

QObject* TKivoShareDB::TablesObject() const
{
    return FTables;
}

// Runs through the whole collection so that a later table replaces an earlier hit. With two tables
// of one name at 0 and 3 this returns table 3, whereas FTables->Find returns table 0, and Load
// fills the one that FTables->Find gives.
TShareTableItem* TKivoShareDB::Find(const QString& name) const
{
    TShareTableItem* found = nullptr;
    for (int i = 0; i < FTables->Count(); ++i)
        if (FTables->Items(i)->TableName() == name)
            found = FTables->Items(i);
    return found;
}

namespace {

// ------------------------------------------------------------ the XML file

// One element as read from the file: its attributes in file order and, to
// the depth the file format has, its child elements.
struct XmlNode {
    QString name;
    QXmlStreamAttributes attrs;
    std::vector<std::unique_ptr<XmlNode>> children;
    // Filled by the first lookup in Child and not rebuilt, so children must not be added after
    // that. It is mutable because Child is const.
    mutable QHash<QString, const XmlNode*> byName;

    // The first child of that name.
    const XmlNode* Child(const QString& n) const
    {
        // A short list is searched directly; the index is built only from 16 children on, where
        // repeated searches would begin to cost.
        if (children.size() < 16) {
            for (const auto& c : children)
                if (c->name == n)
                    return c.get();
            return nullptr;
        }
        // Inserting from the back lets the earliest child of a repeated name overwrite the later
        // ones, which gives the same answer as the direct search above.
        if (byName.isEmpty())
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                byName.insert((*it)->name, it->get());
        return byName.value(n, nullptr);
    }
    // A missing attribute and an empty one both give an empty text, so a missing COUNT counts as
    // 0.
    QString Attr(const QString& n) const { return attrs.value(n).toString(); }
};

// The format goes four levels deep (root, TABLE, TABLEk, FIELDj); deeper
// elements carry nothing the store reads and are skipped.
constexpr int kXmlDepth = 4;

// Builds the tree with a stack of the elements still open, whose top is the parent of the next
// element. Returns null and sets the error text when the XML is malformed or has no root.
std::unique_ptr<XmlNode> ReadXml(const QByteArray& bytes, QString* error)
{
    QXmlStreamReader r(bytes);
    std::unique_ptr<XmlNode> root;
    std::vector<XmlNode*> stack;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!root) {
                root = std::make_unique<XmlNode>();
                root->name = r.name().toString();
                root->attrs = r.attributes();
                stack.push_back(root.get());
            } else if (int(stack.size()) >= kXmlDepth) {
                // At this point root, TABLE, TABLEk and FIELDj are on the stack. Skipping also
                // consumes the element's end tag, so the pop below is not run for an element that
                // was never pushed.
                r.skipCurrentElement();
            } else {
                auto node = std::make_unique<XmlNode>();
                node->name = r.name().toString();
                node->attrs = r.attributes();
                // The plain pointer stays good after the move, since the node lives on the heap
                // and only its owner moves into the vector.
                XmlNode* raw = node.get();
                stack.back()->children.push_back(std::move(node));
                stack.push_back(raw);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty())
                stack.pop_back();
        }
    }
    // A parse error also ends the loop above, possibly with part of the tree built. That part is
    // dropped here, so callers get a complete tree or none.
    if (r.hasError()) {
        *error = r.errorString() + QStringLiteral(" (line %1)").arg(r.lineNumber());
        return nullptr;
    }
    if (!root) {
        *error = QStringLiteral("no root element");
        return nullptr;
    }
    return root;
}

// A count attribute, bounded by what the element really holds.
int BoundedCount(const XmlNode& node, qsizetype holds)
{
    const int n = StrToIntDef(node.Attr(QStringLiteral("COUNT")), 0);
    // A negative COUNT becomes 0, and one of 1000000 on an element with 5 attributes becomes 5,
    // which keeps the lists sized from it small.
    return int(std::clamp<qsizetype>(n, 0, holds));
}

// The children prefix + k, k below the element's COUNT, in the order of k (the
// first of repeated names). Found among the children, so a gap in the
// numbering loses none after it and a huge COUNT costs nothing.
std::vector<const XmlNode*> NumberedChildren(const XmlNode& node, QStringView prefix)
{
    const int count = std::max(StrToIntDef(node.Attr(QStringLiteral("COUNT")), 0), 0);
    std::vector<std::pair<int, const XmlNode*>> found;
    for (const auto& c : node.children) {
        const QStringView n = c->name;
        if (n.size() <= prefix.size() || !n.startsWith(prefix))
            continue;
        const QStringView digits = n.sliced(prefix.size());
        if (digits.size() > 1 && digits[0] == u'0')
            continue;  // "TABLE01" is not TABLE1
        // Only plain digits are accepted, so other names that merely begin with the prefix are
        // passed over. A number too large to convert gives -1 and fails the range test below.
        bool ok = true;
        for (QChar ch : digits)
            ok = ok && ch >= u'0' && ch <= u'9';
        const int k = ok ? StrToIntDef(digits.toString(), -1) : -1;
        if (k >= 0 && k < count)
            found.emplace_back(k, c.get());
    }
    // The sort must be stable: equal numbers stay in file order, and the loop below keeps the
    // first of each. With COUNT 3 and the elements TABLE2, TABLE0, TABLE2, TABLE5 the result is
    // TABLE0 and the first TABLE2, as 5 is not below 3.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const XmlNode*> out;
    for (size_t i = 0; i < found.size(); ++i)
        if (i == 0 || found[i].first != found[i - 1].first)
            out.push_back(found[i].second);
    return out;
}

std::unique_ptr<XmlNode> LoadXmlFile(const QString& fileName, const char* op)
{
    // A file that does not exist returns null without a warning; one that cannot be read or parsed
    // is logged. The op argument only names the caller in the log.
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error)) {
        qWarning("TKivoShareDB::%s: cannot read %s: %s", op, qUtf8Printable(fileName), qUtf8Printable(error));
        return nullptr;
    }
    auto root = ReadXml(bytes, &error);
    if (!root)
        qWarning("TKivoShareDB::%s: %s is not a share-table file: %s", op, qUtf8Printable(fileName),
                 qUtf8Printable(error));
    return root;
}

// The writer's state is tested before the file is touched, so a value that XML cannot hold leaves
// the previous file in place.
bool WriteXmlFile(const QString& fileName, const QByteArray& bytes, bool writerOk, const char* op)
{
    if (!writerOk) {
        qWarning("TKivoShareDB::%s: a value cannot be written as XML; %s not saved", op,
                 qUtf8Printable(fileName));
        return false;
    }
    QString error;
    if (!SaveFileLossless(fileName, bytes, &error)) {
        qWarning("TKivoShareDB::%s: cannot save %s: %s", op, qUtf8Printable(fileName), qUtf8Printable(error));
        return false;
    }
    return true;
}

// Leaves the TABLE element open with no content, because the callers write its COUNT attribute
// next and an attribute is only accepted directly after its start tag.
void StartXml(QXmlStreamWriter& w)
{
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("root"));
    w.writeStartElement(QStringLiteral("TABLE"));
}

// Closes TABLE and then root, so every TABLEk and FIELDj must have been closed by the caller.
void EndXml(QXmlStreamWriter& w)
{
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
}

}  // namespace

// The tables to save are counted in a first pass, since COUNT has to be written before the first
// child element.
bool TKivoShareDB::Save(const QString& fileName)
{
    int count = 0;
    for (int t = 0; t < FTables->Count(); ++t)
        if (FTables->Items(t)->CanSave())
            ++count;

    QByteArray out;
    QXmlStreamWriter w(&out);
    StartXml(w);
    w.writeAttribute(QStringLiteral("COUNT"), QString::number(count));
    // Numbers only the tables written, so the names have no gaps: of three tables with the middle
    // one not savable, the file holds TABLE0 and TABLE1 with COUNT 2.
    int k = 0;
    for (int t = 0; t < FTables->Count(); ++t) {
        TShareTableItem* table = FTables->Items(t);
        if (!table->CanSave())
            continue;
        TShareField* fields = table->Fields();
        w.writeStartElement(QStringLiteral("TABLE") + QString::number(k));
        w.writeAttribute(QStringLiteral("NAME"), table->TableName());
        w.writeAttribute(QStringLiteral("COUNT"), QString::number(fields->Count()));
        for (int j = 0; j < fields->Count(); ++j) {
            TShareFieldItem* f = fields->Items(j);
            // Each field writes its own row count, and its rows become the attributes VALUE0,
            // VALUE1 and so on, beside the plain VALUE that holds the single value.
            const QStringList& rows = f->ValueList();
            w.writeStartElement(QStringLiteral("FIELD") + QString::number(j));
            w.writeAttribute(QStringLiteral("NAME"), f->FieldName());
            w.writeAttribute(QStringLiteral("VALUE"), f->AsString());
            w.writeAttribute(QStringLiteral("COUNT"), QString::number(rows.size()));
            for (qsizetype i = 0; i < rows.size(); ++i)
                w.writeAttribute(QStringLiteral("VALUE") + QString::number(i), rows[i]);
            w.writeEndElement();
        }
        w.writeEndElement();
        ++k;
    }
    EndXml(w);
    return WriteXmlFile(fileName, out, !w.hasError(), "Save");
}

// Fills existing tables and creates none. Tables the file does not name keep their values, and the
// result is true even if no table matched; false means that the file or its TABLE element could
// not be had, and then nothing has changed.
bool TKivoShareDB::Load(const QString& fileName)
{
    auto root = LoadXmlFile(fileName, "Load");
    if (!root)
        return false;
    const XmlNode* top = root->Child(QStringLiteral("TABLE"));
    if (!top) {
        qWarning("TKivoShareDB::Load: %s has no TABLE element", qUtf8Printable(fileName));
        return false;
    }
    // Every numbered table and field the file holds is read, gaps or not.
    for (const XmlNode* te : NumberedChildren(*top, u"TABLE")) {
        // The name decides which table is filled; the number in the element name only sets the
        // order. If two elements carry the same NAME, the later one overwrites the earlier.
        TShareTableItem* table = FTables->Find(te->Attr(QStringLiteral("NAME")));
        if (!table || !table->CanSave())
            continue;
        for (const XmlNode* fe : NumberedChildren(*te, u"FIELD")) {
            // Never null: a field the table does not have is read into the spare item, and the
            // table's own fields stay as they were.
            TShareFieldItem* f = table->FieldByName(fe->Attr(QStringLiteral("NAME")));
            f->SetAsString(fe->Attr(QStringLiteral("VALUE")));
            // Row i is attribute VALUEi; index them once rather than search per row.
            const int rowCount = BoundedCount(*fe, fe->attrs.size());
            // Holds for each row the position of its attribute, -1 where the file has none. Such a
            // row becomes an empty text rather than closing up: COUNT 3 with only VALUE0 and
            // VALUE2 gives three rows, the middle one empty.
            std::vector<qsizetype> at(size_t(rowCount), -1);
            for (qsizetype a = 0; a < fe->attrs.size(); ++a) {
                const QStringView n = fe->attrs[a].name();
                // The length test keeps out the plain VALUE, which is the single value and not a
                // row. The last condition refuses leading zeros, so VALUE01 cannot take the place
                // of VALUE1.
                if (n.size() > 5 && n.startsWith(u"VALUE") && n[5] >= u'0' && n[5] <= u'9'
                    && !(n[5] == u'0' && n.size() > 6)) {
                    const int i = StrToIntDef(n.mid(5), -1);
                    if (i >= 0 && i < rowCount)
                        at[size_t(i)] = a;
                }
            }
            QStringList rows;
            rows.reserve(rowCount);
            for (int i = 0; i < rowCount; ++i)
                rows.append(at[size_t(i)] < 0 ? QString() : fe->attrs[at[size_t(i)]].value().toString());
            f->SetValueList(rows);
        }
    }
    return true;
}

// Writes all tables, including those whose CanSave is off, so the element number is the table's
// index in the collection. Neither values nor the CanSave flag go into the file.
bool TKivoShareDB::SaveInfo(const QString& fileName)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    StartXml(w);
    w.writeAttribute(QStringLiteral("COUNT"), QString::number(FTables->Count()));
    for (int k = 0; k < FTables->Count(); ++k) {
        TShareTableItem* table = FTables->Items(k);
        TShareField* fields = table->Fields();
        w.writeStartElement(QStringLiteral("TABLE") + QString::number(k));
        w.writeAttribute(QStringLiteral("NAME"), table->TableName());
        w.writeAttribute(QStringLiteral("COUNT"), QString::number(fields->Count()));
        for (int j = 0; j < fields->Count(); ++j) {
            w.writeStartElement(QStringLiteral("FIELD") + QString::number(j));
            w.writeAttribute(QStringLiteral("NAME"), fields->Items(j)->FieldName());
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    EndXml(w);
    return WriteXmlFile(fileName, out, !w.hasError(), "SaveInfo");
}

bool TKivoShareDB::LoadInfo(const QString& fileName)
{
    // The file is read whole before the tables go, so that an unreadable
    // file leaves the store as it was.
    auto root = LoadXmlFile(fileName, "LoadInfo");
    if (!root)
        return false;
    FTables->Clear();
    const XmlNode* top = root->Child(QStringLiteral("TABLE"));
    if (!top) {
        qWarning("TKivoShareDB::LoadInfo: %s has no TABLE element", qUtf8Printable(fileName));
        return false;
    }
    for (const XmlNode* te : NumberedChildren(*top, u"TABLE")) {
        // The new table starts with CanSave on, so Save and Load include it until a caller turns
        // the flag off. Its default name is replaced by the one from the file.
        TShareTableItem* table = FTables->Add();
        table->SetTableName(te->Attr(QStringLiteral("NAME")));
        for (const XmlNode* fe : NumberedChildren(*te, u"FIELD")) {
            table->Fields()->Add()->SetFieldName(fe->Attr(QStringLiteral("NAME")));
        }
    }
    return true;
}

// ------------------------------------------------------------ PathShareDB

namespace {
const QString kPathShareDB = QStringLiteral("PathShareDB");
}

// Looks in the member first, then in the registry, and falls back to the program's folder, which
// is also written to the registry for the next run. It is not const because the first call fills
// the member; later calls do not see a change made to the registry meanwhile.
QString TKivoShareDB::PathShareDB()
{
    if (FPathShareDB.isEmpty()) {
        TRegistry reg;
        if (reg.OpenKey(RegistryKey(), false)) {
            FPathShareDB = reg.ReadString(kPathShareDB);
            if (FPathShareDB.isEmpty()) {
                FPathShareDB = ExeDir();
                reg.WriteString(kPathShareDB, FPathShareDB);
            }
        } else {
            // The key does not exist or cannot be opened. The path is set before the attempt to
            // create the key, so the caller gets a usable result even if that fails.
            FPathShareDB = ExeDir();
            if (reg.OpenKey(RegistryKey(), true))
                reg.WriteString(kPathShareDB, FPathShareDB);
        }
    }
    return FPathShareDB;
}

// The member changes even when the registry key cannot be opened; the new path then lasts only as
// long as this object. An unchanged path costs no registry access.
void TKivoShareDB::SetPathShareDB(const QString& path)
{
    if (path == FPathShareDB)
        return;
    FPathShareDB = path;
    TRegistry reg;
    if (reg.OpenKey(RegistryKey(), true))
        reg.WriteString(kPathShareDB, FPathShareDB);
}

}  // namespace kivo
