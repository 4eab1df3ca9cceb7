#pragma once
// A list of strings with the behaviour of Delphi's TStringList: an untyped
// object pointer beside each line, name=value lines, sorted lists with a
// duplicates rule, and the Text / CommaText / DelimitedText forms.
//
// Failures are results: an index out of range, an insertion into a sorted
// list or a refused duplicate change nothing, log a warning and return false
// (or -1, or an empty text). Comparisons ignore case unless CaseSensitive;
// then they are by character code.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;

    int Count() const { return int(items_.size()); }

    // Appends, or on a sorted list inserts in order. Returns the index; a
    // duplicate on a sorted list gives the existing index (dupIgnore) or -1
    // (dupError).
    int Add(const QString& s);
    int AddObject(const QString& s, void* object);
    // Not on sorted lists; index may be Count().
    bool Insert(int index, const QString& s);
    bool InsertObject(int index, const QString& s, void* object);
    bool Delete(int index);
    void Clear() { items_.clear(); }

    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    bool SetStrings(int index, const QString& s);  // not on sorted lists
    void* Objects(int index) const;
    bool SetObjects(int index, void* object);

    int IndexOf(const QString& s) const;
    // Binary search of a sorted list: true when found; index is the match (the
    // first of equal ones) or where s would go.
    bool Find(const QString& s, int& index) const;

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates value) { duplicates_ = value; }
    // Sorts an unsorted list once (a sorted one is in order already).
    void Sort();

    // name=value lines: the name is the text before the first '='.
    QString Names(int index) const;             // "" for a line without '='
    QString Values(const QString& name) const;  // "" when there is no such name
    // An empty value deletes the line; otherwise the line is replaced or added.
    void SetValues(const QString& name, const QString& value);
    QString ValueFromIndex(int index) const;    // "" for a line without '='
    int IndexOfName(const QString& name) const;

    // Every line followed by CR LF.
    QString Text() const;
    // Replaces the lines; lines end at CR LF, LF or CR.
    void SetText(const QString& text);

    // DelimitedText with ',' and '"', not strict; the properties stay as they are.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QChar Delimiter() const { return delimiter_; }
    void SetDelimiter(QChar c) { delimiter_ = c; }
    QChar QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(QChar c) { quoteChar_ = c; }
    // Strict: only the delimiter separates; otherwise blanks (codes 1..32) do too.
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool value) { strictDelimiter_ = value; }
    // Lines joined by the delimiter; a line holding the quote character, the
    // delimiter or (not strict) a blank is quoted, quotes inside doubled.
    QString DelimitedText() const;
    // Replaces the lines by the pieces of text (quoted pieces unquoted).
    void SetDelimitedText(const QString& text);

    // CP949 text files. Load replaces the lines; false when the file cannot be read.
    bool LoadFromFile(const QString& fileName);
    // Writes Text in CP949, replacing the file as a whole.
    bool SaveToFile(const QString& fileName) const;

    // Adds every line (with its object) through Add.
    void AddStrings(const TStringList& other);
    void AddStrings(const QStringList& lines);
    // Clear, then AddStrings: the lines and objects; this list's settings stay.
    void Assign(const TStringList& other);
    bool Exchange(int index1, int index2);
    // Takes the line at curIndex out and puts it in at newIndex (not on sorted lists).
    bool Move(int curIndex, int newIndex);

    QStringList ToStringList() const;

private:
    struct Item {
        QString s;
        void* object = nullptr;
    };

    int Compare(const QString& a, const QString& b) const;
    bool CheckIndex(int index, int limit) const;
    void SortItems();
    static QString JoinDelimited(const QList<Item>& items, QChar delimiter, QChar quote, bool strict);
    void SplitDelimited(const QString& text, QChar delimiter, QChar quote, bool strict);

    QList<Item> items_;
    bool caseSensitive_ = false;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
    QChar delimiter_ = u',';
    QChar quoteChar_ = u'"';
    bool strictDelimiter_ = false;
};

}  // namespace kivo
