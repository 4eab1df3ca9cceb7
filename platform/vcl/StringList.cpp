/*
 * Holds lines with an object pointer beside each and converts them to and from plain, delimited
 * and file text. Additions funnel into AddObject, which appends on an unsorted list and otherwise
 * uses the binary search in Find to pick the place and apply the duplicates rule. The parsers and
 * Assign go the same way, so the order and duplicates settings shape what they load. Sorting,
 * searching and name lookup share Compare, so one case setting governs them all.
 */
#include "platform/vcl/StringList.h"

#include "platform/vcl/FileSave.h"
#include "platform/win32/CodePage.h"

#include <QDebug>

#include <algorithm>

namespace kivo {

int TStringList::Compare(const QString& a, const QString& b) const
{
    return a.compare(b, caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool TStringList::CheckIndex(int index, int limit) const
{
    if (index >= 0 && index < limit)
        return true;
    qWarning("string list index out of bounds (%d)", index);
    return false;
}

int TStringList::Add(const QString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const QString& s, void* object)
{
    if (!sorted_) {
        items_.append(Item{s, object});
        return Count() - 1;
    }
    int index = 0;
    // Find sets index even when nothing matches, so it serves as the insertion point below. With
    // dupAccept an equal line goes in front of its equals: adding "b" to a, b, b returns 1.
    if (Find(s, index)) {
        if (duplicates_ == dupIgnore)
            return index;
        if (duplicates_ == dupError) {
            qWarning() << "string list does not allow duplicates:" << s;
            return -1;
        }
    }
    items_.insert(index, Item{s, object});
    return index;
}

bool TStringList::Insert(int index, const QString& s) { return InsertObject(index, s, nullptr); }

bool TStringList::InsertObject(int index, const QString& s, void* object)
{
    if (sorted_) {
        qWarning("operation not allowed on sorted string list");
        return false;
    }
    // The limit is one higher than elsewhere because inserting at Count() appends.
    if (!CheckIndex(index, Count() + 1))
        return false;
    items_.insert(index, Item{s, object});
    return true;
}

bool TStringList::Delete(int index)
{
    if (!CheckIndex(index, Count()))
        return false;
    items_.removeAt(index);
    return true;
}

QString TStringList::Strings(int index) const
{
    return CheckIndex(index, Count()) ? items_[index].s : QString();
}

bool TStringList::SetStrings(int index, const QString& s)
{
    if (sorted_) {
        qWarning("operation not allowed on sorted string list");
        return false;
    }
    if (!CheckIndex(index, Count()))
        return false;
    items_[index].s = s;
    return true;
}

void* TStringList::Objects(int index) const
{
    return CheckIndex(index, Count()) ? items_[index].object : nullptr;
}

bool TStringList::SetObjects(int index, void* object)
{
    if (!CheckIndex(index, Count()))
        return false;
    items_[index].object = object;
    return true;
}

int TStringList::IndexOf(const QString& s) const
{
    if (sorted_) {
        // On a sorted list the search is binary; both ways return the first of several equal
        // lines.
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(items_[i].s, s) == 0)
            return i;
    return -1;
}

bool TStringList::Find(const QString& s, int& index) const
{
    // Narrows [lo, hi) to the first line not less than s, which requires the list to be in Compare
    // order. Looking for "d" in a, c, e: mid 1 is less, so lo becomes 2; mid 2 is not, so hi
    // becomes 2; the result is index 2 and false.
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Compare(items_[mid].s, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && Compare(items_[lo].s, s) == 0;
}

void TStringList::SortItems()
{
    // A stable sort keeps lines that compare equal, such as "A" and "a" without case, in their
    // earlier order.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.s, b.s) < 0; });
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == caseSensitive_)
        return;
    caseSensitive_ = value;
    // The order depends on the case rule, and Find would miss lines if a sorted list kept the old
    // order.
    if (sorted_)
        SortItems();
}

void TStringList::SetSorted(bool value)
{
    // The lines must be in order before the flag is set, since sorted_ makes IndexOf and AddObject
    // rely on it. Clearing the flag leaves the lines as they stand.
    if (value && !sorted_)
        SortItems();
    sorted_ = value;
}

void TStringList::Sort()
{
    if (!sorted_)
        SortItems();
}

namespace {
qsizetype EqualsAt(const QString& s) { return s.indexOf(u'='); }
}  // namespace

QString TStringList::Names(int index) const
{
    if (!CheckIndex(index, Count()))
        return {};
    const QString& s = items_[index].s;
    const qsizetype eq = EqualsAt(s);
    return eq < 0 ? QString() : s.left(eq);
}

QString TStringList::ValueFromIndex(int index) const
{
    if (!CheckIndex(index, Count()))
        return {};
    const QString& s = items_[index].s;
    const qsizetype eq = EqualsAt(s);
    // Only the first '=' divides the line, so "a=b=c" has the value "b=c".
    return eq < 0 ? QString() : s.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const
{
    // The scan is linear even on a sorted list, because the order is that of whole lines, not of
    // names. Lines without '=' are passed over, and the first match wins.
    for (int i = 0; i < Count(); ++i) {
        const QString& s = items_[i].s;
        const qsizetype eq = EqualsAt(s);
        if (eq >= 0 && Compare(s.left(eq), name) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : items_[i].s.mid(EqualsAt(items_[i].s) + 1);
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            items_.removeAt(i);
        return;
    }
    const QString line = name + u'=' + value;
    if (i < 0) {
        Add(line);
    } else if (sorted_) {
        // The new line may belong elsewhere in the order.
        void* object = items_[i].object;
        items_.removeAt(i);
        AddObject(line, object);
    } else {
        items_[i].s = line;
    }
}

QString TStringList::Text() const
{
    QString out;
    for (const Item& item : items_)
        out += item.s + QStringLiteral("\r\n");
    return out;
}

void TStringList::SetText(const QString& text)
{
    // Each line goes through Add, so a sorted list takes the lines in its own order. CR LF counts
    // as one break: "a\r\nb\n\nc" gives a, b, an empty line and c.
    Clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            Add(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break is a line of its own, but a break at the very end adds no empty
    // line, so the output of Text reads back with the same number of lines on an unsorted list.
    if (start < text.size())
        Add(text.mid(start));
}

QString TStringList::JoinDelimited(const QList<Item>& items, QChar delimiter, QChar quote, bool strict)
{
    // A single empty line is written as two quotes, because an empty text would read back as no
    // lines at all.
    if (items.size() == 1 && items[0].s.isEmpty())
        return QString(2, quote);
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& s = items[i].s;
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](QChar c) {
            return c == quote || c == delimiter || (!strict && c.unicode() <= 0x20);
        });
        if (i > 0)
            out += delimiter;
        if (needsQuotes) {
            // Doubling lets the reader tell an inner quote from the closing one: a"b is written as
            // "a""b".
            QString doubled = s;
            doubled.replace(quote, QString(2, quote));
            out += quote + doubled + quote;
        } else {
            out += s;
        }
    }
    return out;
}

void TStringList::SplitDelimited(const QString& input, QChar delimiter, QChar quote, bool strict)
{
    Clear();
    // A NUL ends the text, as it always has for these texts.
    const qsizetype nul = input.indexOf(QChar(0));
    const QString text = nul < 0 ? input : input.left(nul);
    const qsizetype n = text.size();
    auto isBlank = [&](qsizetype i) { return text[i].unicode() >= 1 && text[i].unicode() <= 0x20; };
    auto skipBlanks = [&](qsizetype& i) {
        if (!strict)
            while (i < n && isBlank(i))
                ++i;
    };
    qsizetype i = 0;
    skipBlanks(i);
    // Each round takes one piece and then at most one delimiter. When not strict, blanks alone
    // also part the pieces, so a "b,c", gives three: a, then b,c and an empty one for the final
    // comma. Two delimiters in a row give an empty piece between them.
    while (i < n) {
        QString piece;
        if (text[i] == quote) {
            // Up to the closing quote; a doubled quote stands for one. An
            // unclosed quote runs to the end.
            for (++i; i < n; ++i) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        piece += quote;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += text[i];
            }
        } else {
            const qsizetype start = i;
            // An unquoted piece may be empty, when a delimiter stands right here. In strict mode
            // blanks belong to the piece.
            while (i < n && text[i] != delimiter && (strict || text[i].unicode() > 0x20))
                ++i;
            piece = text.mid(start, i - start);
        }
        Add(piece);
        skipBlanks(i);
        if (i < n && text[i] == delimiter) {
            if (i + 1 == n)
                Add(QString());  // a delimiter at the end leaves an empty last piece
            ++i;
            skipBlanks(i);
        }
    }
}

QString TStringList::DelimitedText() const
{
    return JoinDelimited(items_, delimiter_, quoteChar_, strictDelimiter_);
}

void TStringList::SetDelimitedText(const QString& text)
{
    SplitDelimited(text, delimiter_, quoteChar_, strictDelimiter_);
}

QString TStringList::CommaText() const { return JoinDelimited(items_, u',', u'"', false); }

void TStringList::SetCommaText(const QString& text) { SplitDelimited(text, u',', u'"', false); }

bool TStringList::LoadFromFile(const QString& fileName)
{
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(fileName, &bytes, &error)) {
        qWarning().noquote() << "string list: cannot read" << fileName << error;
        return false;
    }
    SetText(FromAnsi(bytes));
    return true;
}

bool TStringList::SaveToFile(const QString& fileName) const
{
    const QString text = Text();
    const QByteArray bytes = ToAnsi(text);
    // Converting back and comparing reveals characters the code page cannot hold. That is only a
    // warning; the file is still written and the result depends on the write alone.
    if (FromAnsi(bytes) != text)
        qWarning().noquote() << "string list:" << fileName << "stores '?' for characters outside CP949";
    QString error;
    if (!SaveFileLossless(fileName, bytes, &error)) {
        qWarning().noquote() << "string list: cannot write" << fileName << error;
        return false;
    }
    return true;
}

void TStringList::AddStrings(const TStringList& other)
{
    const QList<Item> copy = other.items_;  // other may be this list
    for (const Item& item : copy)
        AddObject(item.s, item.object);
}

void TStringList::AddStrings(const QStringList& lines)
{
    for (const QString& s : lines)
        Add(s);
}

void TStringList::Assign(const TStringList& other)
{
    // Clearing first would empty the source as well if both were the same list.
    if (&other == this)
        return;
    Clear();
    AddStrings(other);
}

bool TStringList::Exchange(int index1, int index2)
{
    if (!CheckIndex(index1, Count()) || !CheckIndex(index2, Count()))
        return false;
    items_.swapItemsAt(index1, index2);
    return true;
}

bool TStringList::Move(int curIndex, int newIndex)
{
    if (sorted_) {
        qWarning("operation not allowed on sorted string list");
        return false;
    }
    // Both indexes must name existing lines, as newIndex is the place after the line has been
    // taken out: moving 0 to 2 in a, b, c gives b, c, a.
    if (!CheckIndex(curIndex, Count()) || !CheckIndex(newIndex, Count()))
        return false;
    items_.move(curIndex, newIndex);
    return true;
}

QStringList TStringList::ToStringList() const
{
    // Only the texts are copied; the object pointers stay behind.
    QStringList out;
    out.reserve(items_.size());
    for (const Item& item : items_)
        out.append(item.s);
    return out;
}

}  // namespace kivo
