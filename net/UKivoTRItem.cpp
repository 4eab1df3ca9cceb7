/*
 * Turns transaction items into fixed-layout byte records for sending and decodes reply records
 * back into field texts. An item holds two scalar field lists and two array lists, one of each per
 * direction, filled from a definition block by Initialize. For sending, MakeSendData first settles
 * the values and the row count, then sizes and writes one buffer. For receiving, MakeRecvData
 * decodes the scalar fields before the array rows, because a count field among the scalars sets
 * RecordCount of the array list. Decoded values are also passed on to bound controls, data sets or
 * shared tables, and finally the item's handler is called.
 */
#include "net/UKivoTRItem.h"

#include "net/UKivoNumText.h"
#include "net/UKivoShareDB.h"
#include "net/UKivoTRParser.h"
#include "platform/vcl/AppMessage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MemDataSet.h"
#include "platform/win32/CodePage.h"

#include <QtEndian>
#include <QtDebug>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace kivo {

namespace {

// ---------------------------------------------------------------- bytes and text

bool IsAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// Pure ASCII bytes mean the same in Latin-1, so they skip the code page conversion and go into out
// directly. A negative n is treated as 0 and gives empty text.
void DecodeAnsiInto(const char* p, qsizetype n, QString& out)
{
    if (n <= 0 || IsAscii(p, n))
        SetLatin1(out, p, std::max<qsizetype>(n, 0));
    else
        out = FromAnsi(p, n);
}

void NumberInto(std::int64_t v, QString& out)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room and its error code needs no check.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    SetLatin1(out, buf, end - buf);
}

// Writes text as CP949 at dst, at most width bytes; the rest stays as it is
// (blank). A two-byte character that would not fit whole is left out rather
// than cut in half.
void EncodeAnsiInto(const QString& text, char* dst, qsizetype width)
{
    if (width <= 0 || text.isEmpty())
        return;
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    bool ascii = true;
    // Looking at the first width characters is enough: if they are all ASCII they take one byte
    // each and fill the field, so nothing behind them can reach the record.
    for (qsizetype i = 0; i < n && i < width; ++i)
        if (s[i].unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        const qsizetype m = std::min(n, width);
        for (qsizetype i = 0; i < m; ++i)
            dst[i] = char(s[i].unicode());
        return;
    }
    const QByteArray bytes = ToAnsi(text);
    // Two Hangul characters take four bytes in CP949. With a width of 3, the cut goes back to 2,
    // one character is copied and the third byte keeps its blank.
    const qsizetype m = AnsiCutLength(bytes.constData(), std::min(bytes.size(), width));
    std::memcpy(dst, bytes.constData(), size_t(m));
}

// Bytes 0..32 off both ends.
void TrimBytes(const char*& p, qsizetype& n)
{
    // The cast to unsigned char matters: where char is signed, the bytes of Korean text are
    // negative and would pass as "<= 32", so they would be trimmed away.
    while (n > 0 && static_cast<unsigned char>(p[0]) <= 32) {
        ++p;
        --n;
    }
    while (n > 0 && static_cast<unsigned char>(p[n - 1]) <= 32)
        --n;
}

// Decimal integer of an ASCII text (already trimmed); false when it does not parse.
bool ParseInt64Bytes(const char* p, qsizetype n, std::int64_t* out)
{
    if (n <= 0)
        return false;
    const char* first = p;
    const char* last = p + n;
    bool neg = false;
    if (*first == '+' || *first == '-') {
        neg = *first == '-';
        ++first;
    }
    // from_chars for an unsigned type takes no sign, and the sign was consumed above. Requiring a
    // digit here rejects a lone sign as well as a doubled one such as "+-5".
    if (first == last || *first < '0' || *first > '9')
        return false;
    std::uint64_t mag = 0;
    auto [ptr, ec] = std::from_chars(first, last, mag, 10);
    if (ec != std::errc() || ptr != last)
        return false;
    // The magnitude is read unsigned because the negative range reaches one further than the
    // positive one. Magnitude 9223372036854775808 is accepted only with a minus sign and is set as
    // INT64_MIN directly, since negating it as a signed value would overflow.
    if (neg) {
        if (mag > std::uint64_t(INT64_MAX) + 1)
            return false;
        *out = mag == std::uint64_t(INT64_MAX) + 1 ? INT64_MIN : -std::int64_t(mag);
    } else {
        if (mag > std::uint64_t(INT64_MAX))
            return false;
        *out = std::int64_t(mag);
    }
    return true;
}

// Read straight into extended precision, as the system's text-to-float does,
// so that 1.005 is not first rounded to the nearest double.
long double ParseDoubleBytes(const char* p, qsizetype n)
{
    if (n <= 0)
        return 0.0;
    const char* first = p;
    const char* last = p + n;
    bool neg = false;
    if (*first == '+' || *first == '-') {
        neg = *first == '-';
        ++first;
    }
    // The first character must be a digit or a point. This keeps out "inf" and "nan", which
    // from_chars would otherwise accept, and a second sign. Text that fails here or does not parse
    // to its end counts as 0.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return 0.0;
    long double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(v))
        return 0.0;
    return neg ? -v : v;
}


}  // namespace


// ---------------------------------------------------------------- TTRFieldObject

TTRFieldObject::TTRFieldObject(TCollection* collection)
    : TCollectionItem(collection), TargetProp(new TClassProp(nullptr)), TargetList(new TClassPropList(this))
{
    // TargetProp was created without a parent, so this makes the field its owner. TargetList got
    // the field as its parent in the initializer above.
    TargetProp->setParent(this);
    if (auto* l = qobject_cast<TTRFieldList*>(collection))
        TRItem = l->TRItem;
    else if (auto* a = qobject_cast<TTRFieldArrayList*>(collection))
        TRItem = a->TRItem;
}

TTRFieldObject::~TTRFieldObject() = default;

// Reads one definition row by column: name, type, kind, length, FixedPos, DivValue, option values,
// option texts. The length column counts only for types without a fixed size; a 4-byte or 8-byte
// number ignores it. Words that are unknown become dtNone or dkNon, and unreadable numbers become
// 0.
void TTRFieldObject::Initialize(int aRow, const TTRParser& TRParser)
{
    FieldName = TRParser.GetTokens(aRow, 0);
    DataType = GetDataTypeNum(TRParser.GetTokens(aRow, 1));
    DataKind = GetDataKindNum(TRParser.GetTokens(aRow, 2));
    switch (DataType) {
    case dtInt:
    case dtLong:
        Length = 4;
        break;
    case dtLongLong:
    case dtFloat:
    case dtDouble:
        Length = 8;
        break;
    default:
        Length = StrToIntDef(TRParser.GetTokens(aRow, 3), 0);
        if (Length < 0) {
            qWarning("TTRFieldObject::Initialize: field %s has length %d; it takes no bytes",
                     qUtf8Printable(FieldName), Length);
            Length = 0;
        } else if (Length > TRMaxRecordSize) {
            // No record holds it; a value padded to it would only fill memory.
            qWarning("TTRFieldObject::Initialize: field %s has length %d, more than a record holds",
                     qUtf8Printable(FieldName), Length);
            // One byte more than a record may have, so MakeSendData's size check refuses a record
            // that includes this field, while sums of lengths stay small.
            Length = TRMaxRecordSize + 1;
        }
        break;
    }
    FixedPos = StrToIntDef(TRParser.GetTokens(aRow, 4), 0);
    DivValue = StrToIntDef(TRParser.GetTokens(aRow, 5), 0);
    // DivValue is used as a divisor when values are decoded, so a missing, unreadable or zero
    // entry must become 1, which leaves the value unchanged.
    if (DivValue == 0)
        DivValue = 1;
    StrParse(QLatin1Char('/'), TRParser.GetTokens(aRow, 6), OptValue);
    StrParse(QLatin1Char('/'), TRParser.GetTokens(aRow, 7), OptDisp);
}

// Copies the definition and the bindings but not the values, which each subclass copies itself.
// TRItem is taken from the source too, so after copying a whole item TTRItem::Assign must point
// the fields back to their new owner.
void TTRFieldObject::AssignDefinition(const TTRFieldObject& src)
{
    TRItem = src.TRItem;
    DataType = src.DataType;
    DataKind = src.DataKind;
    FieldName = src.FieldName;
    Length = src.Length;
    FixedPos = src.FixedPos;
    DivValue = src.DivValue;
    OptDisp = src.OptDisp;
    OptValue = src.OptValue;
    TargetProp->Assign(src.TargetProp);
    TargetList->Assign(src.TargetList);
}

QString TTRFieldObject::ConvertOutToIn(const char* Buff, qsizetype Avail) const
{
    QString out;
    ConvertInto(Buff, Avail, out);
    return out;
}

// Decodes one field from the raw record into display text, chosen by DataType first and DataKind
// second. Avail is the number of bytes left in the record, so a field near the end never reads
// past it. A number with fewer bytes than its type needs, or a combination without a case here,
// ends at the bottom as empty text.
void TTRFieldObject::ConvertInto(const char* Buff, qsizetype Avail, QString& out) const
{
    const qsizetype n = std::max<qsizetype>(0, std::min<qsizetype>(Length, Avail));
    const long double div = DivValue;
    switch (DataType) {
    case dtChar: {
        qsizetype m = std::min<qsizetype>(n, TRMaxTextBytes);
        // A zero byte ends the text early, and what follows it in the field is ignored. Trimming
        // comes after this cut, so blanks in front of the zero byte are removed as well.
        if (const void* z = std::memchr(Buff, 0, size_t(m)))
            m = static_cast<const char*>(z) - Buff;
        const char* p = Buff;
        TrimBytes(p, m);
        switch (DataKind) {
        case dkInt:
        case dkCnt: {
            std::int64_t v = 0;
            if (!ParseInt64Bytes(p, m, &v))
                v = 0;
            NumberInto(v, out);
            return;
        }
        case dkFlt: {
            // A whole number stays in integer arithmetic, and only text with a fraction or
            // exponent goes through long double. "1.5" with DivValue 10 fails the integer parse
            // and reaches FormatFixedInto as 0.15.
            std::int64_t whole = 0;
            if (ParseInt64Bytes(p, m, &whole))
                FormatScaledInto(whole, DivValue, FixedPos, out);
            else
                FormatFixedInto(ParseDoubleBytes(p, m) / div, FixedPos, out);
            return;
        }
        case dkOpt: {
            DecodeAnsiInto(p, m, out);
            // OptValue and OptDisp are parallel lists. With "1/2" and "Buy/Sell", the text "2"
            // becomes "Sell". A text not listed, or listed without a partner in OptDisp, is kept
            // as it arrived.
            const qsizetype i = OptValue.indexOf(out);
            if (i >= 0 && i < OptDisp.size())
                out = OptDisp[i];
            return;
        }
        case dkUtf:
            out = QString::fromUtf8(p, m);
            return;
        default:
            DecodeAnsiInto(p, m, out);
            return;
        }
    }
    case dtInt:
    case dtLong: {
        if (n < 4)
            break;
        const std::int32_t v = qFromLittleEndian<qint32>(Buff);
        switch (DataKind) {
        case dkInt:
        case dkCnt:
            NumberInto(v, out);
            return;
        case dkFlt:
            FormatScaledInto(v, DivValue, FixedPos, out);
            return;
        case dkOpt:
            // Options are compared as numbers here, so an entry "01" matches the value 1. Unlike
            // the text case, a value without a display text gives empty text.
            for (qsizetype i = 0; i < OptValue.size(); ++i)
                if (StrToIntDef(OptValue[i], -999) == v) {
                    if (i < OptDisp.size()) {
                        out = OptDisp[i];
                        return;
                    }
                    break;
                }
            break;
        default:
            break;
        }
        break;
    }
    case dtLongLong: {
        if (n < 8)
            break;
        const std::int64_t v = qFromLittleEndian<qint64>(Buff);
        switch (DataKind) {
        case dkInt:
        case dkCnt:
            NumberInto(v, out);
            return;
        case dkFlt:
            FormatScaledInto(v, DivValue, FixedPos, out);
            return;
        default:
            break;
        }
        break;
    }
    case dtFloat:
    case dtDouble: {
        // Both floating types are read as 8-byte doubles, in line with the length Initialize gives
        // them, and only the kind dkFlt produces text.
        if (n < 8 || DataKind != dkFlt)
            break;
        const double v = qFromLittleEndian<double>(Buff);
        FormatFixedInto(static_cast<long double>(v) / div, FixedPos, out);
        return;
    }
    default:
        break;
    }
    out.resize(0);
}

// ---------------------------------------------------------------- TTRField

void TTRFieldObject::SetDataTypeProp(int Value)
{
    if (Value >= dtNone && Value <= dtDouble)
        DataType = TDataType(Value);
}

void TTRFieldObject::SetDataKindProp(int Value)
{
    if (Value >= dkNon && Value <= dkCnt)
        DataKind = TDataKind(Value);
}

// Copies the contents of Value into the field's own TargetProp rather than adopting the object, so
// ownership does not change. Null, an object of another class, or TargetProp itself has no effect.
void TTRFieldObject::SetTargetPropObject(QObject* Value)
{
    if (auto* prop = qobject_cast<TClassProp*>(Value); prop && prop != TargetProp)
        TargetProp->Assign(prop);
}

void TTRFieldObject::SetTargetListObject(QObject* Value)
{
    if (auto* list = qobject_cast<TClassPropList*>(Value); list && list != TargetList)
        TargetList->Assign(list);
}

TTRField::TTRField(TCollection* collection) : TTRFieldObject(collection) {}

bool TTRField::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TTRField*>(Source);
    if (!src)
        return TCollectionItem::Assign(Source);
    FValue = src->FValue;
    AssignDefinition(*src);
    return true;
}

void TTRField::SetValue(const QString& value)
{
    FValue = PadRight(value, Length);
}

QByteArray TTRField::AsAnsiString() const
{
    return ToAnsi(FValue);
}

int TTRField::AsInteger() const
{
    return StrToIntDef(FValue, 0);
}

std::int64_t TTRField::AsInt64() const
{
    return StrToInt64Def(FValue, 0);
}

double TTRField::AsDouble() const
{
    return StrToFloatDef(FValue, 0.0);
}

// Settles the value to send and returns its text without touching a buffer. The order matters: a
// bound control replaces FValue first, and the option mapping and the count then work on that new
// value. A count field sets the row number of InArrayList, so this must run before the size of the
// record is worked out.
QString TTRField::PrepareSend()
{
    if (!TargetProp->Control().isEmpty())
        SetValue(TargetProp->GetData(Length, FixedPos));
    QString text = FValue;
    if (DataKind == dkOpt) {
        // The mapped text goes on the wire; Value keeps what the caller set, so
        // that sending the item again sends the same bytes.
        const qsizetype i = OptValue.indexOf(FValue);
        if (i >= 0 && i < OptDisp.size())
            text = OptDisp[i];
    }
    if (DataKind == dkCnt && TRItem)
        TRItem->InArrayList->RecordCount = StrToIntDef(FValue, 0);
    return text;
}

namespace {

// Writes one field at Buff, which must have room for the field's Length and be filled with blanks
// already, since shorter text leaves the remaining bytes as they are. Numbers are stored
// little-endian, and text that is not a number is sent as 0. A dkAtr field ignores its text and
// gets just the separator byte.
void PackText(const TTRFieldObject& f, const QString& text, char* Buff, bool useTrim)
{
    if (f.DataKind == dkAtr) {
        if (f.Length > 0)
            Buff[0] = TRSeparatorByte;
        return;
    }
    switch (f.DataType) {
    case dtChar:
        if (useTrim)
            EncodeAnsiInto(TrimBlanks(text).toString(), Buff, f.Length);
        else
            EncodeAnsiInto(text, Buff, f.Length);
        break;
    case dtInt:
    case dtLong:
        qToLittleEndian<qint32>(StrToIntDef(TrimBlanks(text), 0), Buff);
        break;
    case dtLongLong:
        qToLittleEndian<qint64>(StrToInt64Def(TrimBlanks(text), 0), Buff);
        break;
    case dtFloat:
    case dtDouble:
        qToLittleEndian<double>(StrToFloatDef(TrimBlanks(text), 0.0), Buff);
        break;
    default:
        break;
    }
}

bool ItemUsesTrim(const TTRItem* item)
{
    return item && item->TRMgr && item->TRMgr->UseTrim();
}

}  // namespace

int TTRField::SendData(char* Buff)
{
    const QString text = PrepareSend();
    PackText(*this, text, Buff, ItemUsesTrim(TRItem));
    return Length;
}

// Stores a received value and passes it on to the bindings. A count field sets RecordCount of
// OutArrayList here, which is why the scalar fields must be decoded before the array rows.
void TTRField::TakeValue(QString value)
{
    FValue = std::move(value);
    if (DataKind == dkCnt && TRItem)
        TRItem->OutArrayList->RecordCount = StrToIntDef(FValue, 0);
    TargetProp->SetData(FValue);
    if (TargetList->Count() > 0) {
        // A target list still without a parent window gets one at the last moment from the
        // manager. If the manager has both targets, the component is passed after the window.
        if (!TargetList->ParentWindow() && TRItem && TRItem->TRMgr) {
            if (QObject* w = TRItem->TRMgr->TargetWindow())
                TargetList->SetParentWindow(w);
            if (QObject* c = TRItem->TRMgr->TargetCompoent())
                TargetList->SetParentWindow(c);
        }
        TargetList->SetData(FValue);
    }
}

int TTRField::RecvData(const char* Buff, qsizetype Avail)
{
    TakeValue(ConvertOutToIn(Buff, Avail));
    return Length;
}

void TTRField::Clear()
{
    // As if a single blank followed by zero bytes had arrived. A number field
    // would read that blank as a value (32), so numbers become empty text.
    if (IsNumericType() || DataType == dtNone) {
        TakeValue(QString());
        return;
    }
    // For a text field of kind dkInt the buffer is a blank and zeros: the zero byte cuts it to one
    // blank, trimming leaves nothing, and the value becomes "0". A plain text field becomes empty.
    const qsizetype n = std::min<qsizetype>(std::max(Length, 0), TRMaxTextBytes);
    QByteArray blank(n, '\0');
    if (n > 0)
        blank[0] = ' ';
    TakeValue(ConvertOutToIn(blank.constData(), n));
}

// ---------------------------------------------------------------- TTRFieldArray

TTRFieldArray::TTRFieldArray(TCollection* collection) : TTRFieldObject(collection) {}

bool TTRFieldArray::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TTRFieldArray*>(Source);
    if (!src)
        return TCollectionItem::Assign(Source);
    ValueList = src->ValueList;
    AssignDefinition(*src);
    return true;
}

// Decodes one cell from a received record and appends it as the next row of this column.
void TTRFieldArray::SendData(const char* Buff, qsizetype Avail)
{
    ValueList.append(ConvertOutToIn(Buff, Avail));
}

// Returns the stored text of row Pos, or empty text when the row does not exist. The As... methods
// and the record writers rely on this, so a column shorter than RecordCount needs no check of
// theirs.
QString TTRFieldArray::RecvData(int Pos) const
{
    return Pos >= 0 && Pos < ValueList.size() ? ValueList[Pos] : QString();
}

void TTRFieldArray::SendDataSet(int Pos)
{
    auto* ds = qobject_cast<TDataSet*>(TargetProp->FieldObj());
    if (!ds || Pos < 0 || Pos >= ValueList.size())
        return;
    ds->SetFieldText(TargetProp->PropName(), ValueList[Pos]);
}

void TTRFieldArray::SendShareSet(TShareTableItem* aItem, int SrcPos, int TarPos)
{
    if (!aItem || TargetProp->PropName().isEmpty())
        return;
    aItem->FieldByName(TargetProp->PropName())->SetAsRowString(TarPos, RecvData(SrcPos));
}

// Appends this column's value from the data set's current row. A column that is not bound to an
// existing field appends nothing, so its list stays shorter than the row count.
void TTRFieldArray::RecvDataSet()
{
    auto* ds = qobject_cast<TDataSet*>(TargetProp->FieldObj());
    const QString name = TargetProp->PropName();
    if (!ds || name.isEmpty() || !ds->HasField(name))
        return;
    ValueList.append(ds->FieldText(name));
}

QString TTRFieldArray::AsString(int Row) const
{
    return RecvData(Row);
}

QByteArray TTRFieldArray::AsAnsiString(int Row) const
{
    return ToAnsi(RecvData(Row));
}

int TTRFieldArray::AsInteger(int Row) const
{
    return StrToIntDef(RecvData(Row), 0);
}

std::int64_t TTRFieldArray::AsInt64(int Row) const
{
    return StrToInt64Def(RecvData(Row), 0);
}

double TTRFieldArray::AsDouble(int Row) const
{
    return StrToFloatDef(RecvData(Row), 0.0);
}

// ---------------------------------------------------------------- TTRFieldList

namespace {

// Gives a field's bindings the manager's window and then its component as parent window, skipping
// whichever is null. Without an item or a manager nothing is set. Array fields pass withList as
// false and leave TargetList alone.
template <typename Field>
void GiveBindingsHome(Field* f, TTRItem* item, bool withList)
{
    if (!item || !item->TRMgr)
        return;
    for (QObject* home : {item->TRMgr->TargetWindow(), item->TRMgr->TargetCompoent()}) {
        if (!home)
            continue;
        f->TargetProp->SetParentWindow(home);
        if (withList)
            f->TargetList->SetParentWindow(home);
    }
}

// A list with as many fields as its source (an item and the copy made when it
// was sent) takes them over in place rather than making them anew, each field
// prepared as Add would have.
template <typename List>
void AssignFieldsInPlace(List& list, const List& src, bool withList)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* f = list.Items(i);
        f->TRItem = list.TRItem;
        // The old parent window is dropped first, so a reused field cannot keep pointing to the
        // window of an earlier assignment when the manager now offers none.
        f->TargetList->SetParentWindow(nullptr);
        GiveBindingsHome(f, list.TRItem, withList);
        f->Assign(src.Items(i));
    }
}

}  // namespace

TTRFieldList::TTRFieldList(TTRItem* AOwner) : TCollection(AOwner), TRItem(AOwner), FTemp(new TTRField(nullptr))
{
    // FTemp was created outside the collection, so Count and the loops over Items do not see it;
    // as a child object it is freed with the list.
    FTemp->setParent(this);
}

TTRFieldList::~TTRFieldList()
{
    Clear();
}

TTRField* TTRFieldList::Add()
{
    auto* f = new TTRField(this);
    f->TRItem = TRItem;
    GiveBindingsHome(f, TRItem, true);
    return f;
}

TTRField* TTRFieldList::AddTRField(int aRow, const TTRParser& TRParser)
{
    TTRField* f = Add();
    f->Initialize(aRow, TRParser);
    RecordSize += f->Length;
    return f;
}

// Returns the first field with this name, compared with case. A miss returns the shared FTemp
// instead of null, so a caller can use the result directly, but a value set on it reaches no
// record and stays there for the next miss. TTRFieldArrayList::FindItem returns null instead.
TTRField* TTRFieldList::FindItem(const QString& FieldName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FieldName == FieldName)
            return Items(i);
    return FTemp;
}

bool TTRFieldList::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TTRFieldList*>(Source);
    if (!src)
        return false;
    RecordSize = src->RecordSize;
    TRItem = src->TRItem;
    if (src == this || Count() != src->Count())
        return TCollection::Assign(Source);
    AssignFieldsInPlace(*this, *src, true);
    return true;
}

void TTRFieldList::DataClear()
{
    for (int i = 0; i < Count(); ++i) {
        TTRField* f = Items(i);
        f->TRItem = TRItem;
        f->Clear();
    }
}

// Collects the texts of all fields in list order. SendPrepared pairs texts and fields by index, so
// no field may be added or removed between the two calls.
void TTRFieldList::PrepareSend(std::vector<QString>& out)
{
    out.clear();
    out.reserve(size_t(Count()));
    for (int i = 0; i < Count(); ++i)
        out.push_back(Items(i)->PrepareSend());
}

// Writes the fields one after another without gaps and returns the bytes used. The caller provides
// a buffer of at least the sum of all lengths, filled with blanks.
int TTRFieldList::SendPrepared(char* Buff, const std::vector<QString>& texts)
{
    const bool trim = ItemUsesTrim(TRItem);
    int off = 0;
    for (int i = 0; i < Count(); ++i) {
        TTRField* f = Items(i);
        PackText(*f, texts[size_t(i)], Buff + off, trim);
        off += f->Length;
    }
    return off;
}

int TTRFieldList::SendData(char* Buff)
{
    std::vector<QString> texts;
    PrepareSend(texts);
    return SendPrepared(Buff, texts);
}

// Decodes the fields in order and returns the bytes consumed. If a field does not fit into Length
// it returns -1; the fields before it already hold their new values and the later ones keep their
// old ones.
int TTRFieldList::RecvData(int Length, const char* Buff)
{
    qint64 off = 0;
    for (int i = 0; i < Count(); ++i) {
        TTRField* f = Items(i);
        if (off + f->Length > Length)
            return -1;
        f->TRItem = TRItem;
        f->RecvData(Buff + off, Length - off);
        off += f->Length;
    }
    return int(off);
}

// ---------------------------------------------------------------- TTRFieldArrayList

TTRFieldArrayList::TTRFieldArrayList(TTRItem* AOwner) : TCollection(AOwner), TRItem(AOwner) {}

TTRFieldArray* TTRFieldArrayList::Add()
{
    auto* f = new TTRFieldArray(this);
    f->TRItem = TRItem;
    GiveBindingsHome(f, TRItem, false);
    return f;
}

TTRFieldArray* TTRFieldArrayList::AddTRField(int aRow, const TTRParser& TRParser)
{
    TTRFieldArray* f = Add();
    f->Initialize(aRow, TRParser);
    RecordSize += f->Length;
    return f;
}

TTRFieldArray* TTRFieldArrayList::FindItem(const QString& FieldName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FieldName == FieldName)
            return Items(i);
    return nullptr;
}

bool TTRFieldArrayList::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TTRFieldArrayList*>(Source);
    if (!src)
        return false;
    TRItem = src->TRItem;
    DataSet = src->DataSet;
    RecordCount = src->RecordCount;
    RecordSize = src->RecordSize;
    if (src == this || Count() != src->Count())
        return TCollection::Assign(Source);
    AssignFieldsInPlace(*this, *src, false);
    return true;
}

void TTRFieldArrayList::DataClear()
{
    RecordCount = 0;
    for (int i = 0; i < Count(); ++i)
        Items(i)->ValueList.clear();
    if (auto* ds = qobject_cast<TDataSet*>(DataSet.data())) {
        ds->Close();
        ds->Open();
    }
}

// Replaces all column lists with the rows of the bound data set and takes the row count from it,
// overriding one set by a count field. Without a data set the lists and RecordCount stay as the
// caller filled them. The data set's cursor is left at the end.
void TTRFieldArrayList::LoadDataSet()
{
    auto* ds = qobject_cast<TDataSet*>(DataSet.data());
    if (!ds)
        return;
    ds->First();
    for (int i = 0; i < Count(); ++i)
        Items(i)->ValueList.clear();
    while (!ds->Eof()) {
        for (int i = 0; i < Count(); ++i)
            Items(i)->RecvDataSet();
        ds->Next();
    }
    RecordCount = ds->RecordCount();
}

// Writes the rows at Buff + Offset and returns the offset behind them. Buff must hold Offset plus
// RecordCount times the row size. The early return for rows of no bytes avoids looping over the
// count for nothing.
int TTRFieldArrayList::SendData(int Offset, char* Buff)
{
    LoadDataSet();
    qint64 off = Offset;
    qint64 rowSize = 0;
    for (int i = 0; i < Count(); ++i)
        rowSize += Items(i)->Length;
    if (rowSize <= 0)
        return Offset;
    for (int row = 0; row < RecordCount; ++row)
        for (int i = 0; i < Count(); ++i) {
            TTRFieldArray* f = Items(i);
            EncodeAnsiInto(f->RecvData(row), Buff + off, f->Length);
            off += f->Length;
        }
    return int(off);
}

int TTRFieldArrayList::RecvData(int Length, const char* Buff)
{
    const int fields = Count();
    qint64 rowSize = 0;
    for (int i = 0; i < fields; ++i)
        rowSize += Items(i)->Length;
    // The count comes from the reply: no more rows are read than its bytes
    // hold (one more, to find a short last row), and rows of no bytes at all
    // carry nothing to read.
    qint64 rows = std::max<qint64>(RecordCount, 0);
    if (rowSize <= 0) {
        if (rows > 0)
            qWarning("TTRFieldArrayList::RecvData: %lld rows of no bytes are not read", rows);
        RecordCount = 0;
        rows = 0;
    } else {
        // With 25 bytes, rows of 10 and a count of 1000, this gives 25 / 10 + 1 = 3 rows. The
        // third would need 30 bytes, so the loop below stops there and returns -1 rather than
        // running 1000 times.
        rows = std::min<qint64>(rows, std::max<qint64>(Length, 0) / rowSize + 1);
    }

    // Each list is overwritten from its first entry on and cut to the rows it
    // got; the texts already there lend their buffers to the new ones.
    std::vector<TTRFieldArray*> f(static_cast<size_t>(fields));
    std::vector<qsizetype> filled(size_t(fields), 0);
    for (int i = 0; i < fields; ++i) {
        f[size_t(i)] = Items(i);
        f[size_t(i)]->ValueList.reserve(rows);
    }
    auto finish = [&] {
        for (int i = 0; i < fields; ++i)
            f[size_t(i)]->ValueList.resize(filled[size_t(i)]);
    };
    qint64 off = 0;
    for (qint64 row = 0; row < rows; ++row)
        for (int i = 0; i < fields; ++i) {
            TTRFieldArray* a = f[size_t(i)];
            if (off + a->Length > Length) {
                // finish cuts each column to what it received. If rows have fields of 4 and 6
                // bytes and 25 bytes arrived, the first column keeps 3 entries and the second 2.
                // Bound data sets and shared tables are not touched on this path.
                finish();
                qWarning("TTRFieldArrayList::RecvData: the reply holds %lld of %d rows", row, RecordCount);
                return -1;
            }
            QStringList& list = a->ValueList;
            qsizetype& at = filled[size_t(i)];
            // An entry left from an earlier reply is overwritten in place; beyond the old end of
            // the list a new one is appended. filled counts the entries per column, because
            // ValueList.size() may still include old rows.
            if (at < list.size())
                a->ConvertInto(Buff + off, Length - off, list[at]);
            else
                list.append(a->ConvertOutToIn(Buff + off, Length - off));
            ++at;
            off += a->Length;
        }
    finish();

    if (auto* ds = qobject_cast<TDataSet*>(DataSet.data())) {
        ds->Close();
        ds->Open();
        // Reaching this point means every announced row was read, so RecordCount and the column
        // lists agree. Each cell goes to the data set named by its own field's TargetProp, while
        // Append and Post act on the list's DataSet.
        for (int row = 0; row < RecordCount; ++row) {
            ds->Append();
            for (int i = 0; i < Count(); ++i)
                Items(i)->SendDataSet(row);
            ds->Post();
        }
    } else if (auto* db = qobject_cast<TKivoShareDB*>(DataSet.data())) {
        if (TShareTableItem* table = db->Find(TableName)) {
            // The table field of each array field, looked up once for all rows
            // (SendShareSet row by row would look it up per cell).
            std::vector<TShareFieldItem*> target(static_cast<size_t>(fields), nullptr);
            for (int i = 0; i < fields; ++i)
                if (!f[size_t(i)]->TargetProp->PropName().isEmpty())
                    target[size_t(i)] = table->FieldByName(f[size_t(i)]->TargetProp->PropName());
            for (int row = 0; row < RecordCount; ++row) {
                // The table may already hold records, so the new record's index can differ from
                // the reply's row number; both are needed to copy a cell.
                const int at = table->AppendRecord();
                for (int i = 0; i < fields; ++i)
                    if (target[size_t(i)])
                        target[size_t(i)]->SetAsRowString(at, f[size_t(i)]->RecvData(row));
            }
        }
    }
    return int(off);
}

// ---------------------------------------------------------------- TTRItem

TTRItem::TTRItem(TCollection* collection)
    : TCollectionItem(collection), InFieldList(new TTRFieldList(this)), OutFieldList(new TTRFieldList(this)),
      InArrayList(new TTRFieldArrayList(this)), OutArrayList(new TTRFieldArrayList(this))
{
}

TTRItem::~TTRItem()
{
    // The lists go before the rest of the item, while their fields may still
    // reach it.
    delete InFieldList;
    delete OutFieldList;
    delete InArrayList;
    delete OutArrayList;
}

// Copies identity, state and the four lists. The raw buffers, their lengths and the SetRecvData
// handler are left out, so the copy keeps its own.
bool TTRItem::Assign(const QObject* Source)
{
    auto* src = qobject_cast<const TTRItem*>(Source);
    if (!src)
        return TCollectionItem::Assign(Source);
    if (src == this)
        return true;
    TRMgr = src->TRMgr;
    Server = src->Server;
    SvcType = src->SvcType;
    RecvState = src->RecvState;
    TRID = src->TRID;
    FSubject = src->FSubject;
    RecvMsg = src->RecvMsg;
    Section = src->Section;
    TRName = src->TRName;
    ClientUse = src->ClientUse;
    NewGroupSb = src->NewGroupSb;
    OldGroupSb = src->OldGroupSb;
    InFieldList->Assign(src->InFieldList);
    OutFieldList->Assign(src->OutFieldList);
    InArrayList->Assign(src->InArrayList);
    OutArrayList->Assign(src->OutArrayList);
    // The copied lists and fields belong to this item, not to the source,
    // which may be gone before they are used.
    for (TTRFieldList* l : {InFieldList, OutFieldList}) {
        l->TRItem = this;
        for (int i = 0; i < l->Count(); ++i)
            l->Items(i)->TRItem = this;
    }
    for (TTRFieldArrayList* l : {InArrayList, OutArrayList}) {
        l->TRItem = this;
        for (int i = 0; i < l->Count(); ++i)
            l->Items(i)->TRItem = this;
    }
    return true;
}

void TTRItem::Initialize()
{
    if (TRMgr)
        if (const TTRParser* p = TRMgr->TRParser())
            Initialize(*p);
}

// Reads a definition block whose first row holds the transaction name and whose other rows form
// BEGIN/END sections. Fields are appended to the lists as they stand, in row order, and that order
// is the byte layout of the record. A block of one row or less leaves the item unchanged.
void TTRItem::Initialize(const TTRParser& P)
{
    const int count = P.RecordCount();
    if (count <= 1)
        return;
    TRName = P.TRGroup() + QLatin1Char('.') + P.GetTokens(0, 1);
    int row = 1;
    // Rows of a section up to its end row (or the end of the block).
    auto section = [&](const char* endWord, auto&& takeRow) {
        // Steps over the BEGIN row and stops on the END row, which the outer loop's own increment
        // then skips. If the end word is missing, the section takes all remaining rows, later
        // BEGIN rows included.
        ++row;
        while (row < count && P.GetTokens(row, 0) != QLatin1StringView(endWord)) {
            takeRow(row);
            ++row;
        }
    };
    while (row < count) {
        const QString word = P.GetTokens(row, 0);
        if (word == QLatin1StringView("BEGIN_HEADER")) {
            section("END_HEADER", [&](int r) {
                const QString key = P.GetTokens(r, 0);
                if (key == QLatin1StringView("SERVER"))
                    Server = StrToIntDef(P.GetTokens(r, 1), 0);
                else if (key == QLatin1StringView("TRID"))
                    TRID = P.GetTokens(r, 1);
            });
        } else if (word == QLatin1StringView("BEGIN_IN")) {
            section("END_IN", [&](int r) { InFieldList->AddTRField(r, P); });
        } else if (word == QLatin1StringView("BEGIN_IN_SUB")) {
            section("END_IN_SUB", [&](int r) { InArrayList->AddTRField(r, P); });
        } else if (word == QLatin1StringView("BEGIN_OUT")) {
            section("END_OUT", [&](int r) { OutFieldList->AddTRField(r, P); });
        } else if (word == QLatin1StringView("BEGIN_OUT_SUB")) {
            section("END_OUT_SUB", [&](int r) { OutArrayList->AddTRField(r, P); });
        }
        ++row;
    }
}

// Builds the send record and returns its size, or 0 when there is nothing to send or the record
// would be too large. SendData and SendLength are replaced only on success. Scalars of 30 bytes
// and 5 rows of 12 give 30 + 12 * 5 = 90 bytes.
int TTRItem::MakeSendData()
{
    // Bound values, option mapping, count fields and a bound data set settle
    // the array count first; only then is the size known and the record made.
    std::vector<QString> texts;
    InFieldList->PrepareSend(texts);
    InArrayList->LoadDataSet();

    qint64 scalarSize = 0;
    for (int i = 0; i < InFieldList->Count(); ++i)
        scalarSize += InFieldList->Items(i)->Length;
    qint64 rowSize = 0;
    for (int i = 0; i < InArrayList->Count(); ++i)
        rowSize += InArrayList->Items(i)->Length;
    // Rows of no bytes write nothing, however many the count says.
    const qint64 rows = rowSize > 0 ? std::max<qint64>(InArrayList->RecordCount, 0) : 0;
    const qint64 size = scalarSize + rowSize * rows;  // both factors are far below 2^31
    if (size <= 0)
        return 0;
    if (size > TRMaxRecordSize) {
        qWarning("TTRItem::MakeSendData: %s needs %lld bytes, more than %d; not sent", qUtf8Printable(TRName), size,
                 TRMaxRecordSize);
        return 0;
    }
    // The blanks are the padding of the record: the writers put down only the bytes a text has, so
    // anything they leave out is sent as a blank.
    QByteArray buf(qsizetype(size), ' ');
    char* p = buf.data();
    int off = InFieldList->SendPrepared(p, texts);
    for (qint64 row = 0; row < rows; ++row)
        for (int i = 0; i < InArrayList->Count(); ++i) {
            TTRFieldArray* f = InArrayList->Items(i);
            EncodeAnsiInto(f->RecvData(int(row)), p + off, f->Length);
            off += f->Length;
        }
    SendData = std::move(buf);
    SendLength = off;
    return off;
}

// Decodes the received bytes and tells the handler, returning the bytes consumed or -1 when the
// reply is too short. A RecvState other than 0 clears the output lists instead of decoding. The
// handler is called in either case, even after a failed decode.
int TTRItem::MakeRecvData()
{
    // The handler below may delete this item. The guarded pointer then turns null, and the method
    // returns its local result without touching a member again.
    QPointer<TTRItem> self(this);
    int result = 0;
    if (RecvState != 0) {
        OutFieldList->DataClear();
        OutArrayList->DataClear();
    } else {
        // The announced length is limited to the bytes RecvData really holds, so decoding cannot
        // run past the buffer.
        const int len = int(std::min<qsizetype>(std::max(FRecvLength, 0), RecvData.size()));
        const char* buf = RecvData.constData();
        const int off = OutFieldList->RecvData(len, buf);
        result = off;
        // The rows start right behind the scalar fields and get only the bytes left over, so r
        // counts from there and off is added for the total.
        if (off >= 0 && len - off > 0) {
            OutArrayList->TRItem = this;
            const int r = OutArrayList->RecvData(len - off, buf + off);
            result = r < 0 ? -1 : off + r;
        }
    }
    if (SetRecvData) {
        // A copy: the handler may replace the item's handler, or the item itself.
        const TOnRecvEvent handler = SetRecvData;
        handler(this, this, TRID, SvcType, 0, RecvState, RecvMsg);
        if (!self)
            return result;
    }
    if (SvcType == 4)
        if (QWidget* top = GetTopParentHandle()) {
            // msg lives on this stack frame and is passed as a bare address, so a receiver may use
            // it only while SendAppMessage is running and must copy the text to keep it.
            QString msg = RecvMsg;
            SendAppMessage(top, TRRecvMessage, RecvState, reinterpret_cast<qintptr>(&msg));
        }
    return result;
}

// SetSubject pads the subject to 32 characters, so an empty one is stored as blanks; testing
// FSubject without trimming would always report more data once it had been set.
bool TTRItem::IsNext() const
{
    return SvcType == 4 && !TrimBlanks(FSubject).isEmpty();
}

void TTRItem::SetSubject(const QString& Value)
{
    FSubject = PadRight(Value, 32);
}

// A new size replaces RecvData with a zero-filled buffer and drops the old bytes. The same size
// keeps buffer and contents, so earlier bytes remain until they are overwritten. Negative sizes
// count as 0.
void TTRItem::SetRecvLength(int Size)
{
    Size = std::max(Size, 0);
    if (Size == FRecvLength)
        return;
    RecvData = QByteArray(Size, '\0');
    FRecvLength = Size;
}

// Gives the top-level window around the manager's target form. Without a manager, or when the
// target window is not a TForm, it returns null and MakeRecvData sends no message.
QWidget* TTRItem::GetTopParentHandle() const
{
    if (!TRMgr)
        return nullptr;
    auto* form = qobject_cast<TForm*>(TRMgr->TargetWindow());
    if (!form)
        return nullptr;
    return form->window();
}

}  // namespace kivo
