/*
 * Finds the row that a typed text selects in a list of names. Both Search functions first look for
 * an initial consonant in the text and, if there is one, hand over to FindByInitials, which
 * compares characters without the collator. Other texts go through UserCollator, so the names
 * should be sorted in that same collation for the first hit to be the nearest row. The scans run
 * from the top and give -1 for no row.
 */
#include "controls/code/CodeSearch.h"

#include <QLocale>
#include <QVarLengthArray>

#include <memory>

namespace kivo {

namespace {

// Compatibility jamo of the 19 initials, in the order of the syllable table.
constexpr char16_t kInitials[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kSyllableFirst = 0xAC00;
constexpr char16_t kSyllableLast = 0xD7A3;
// 21 vowels times 28 endings, counting none as one. 나 (U+B098) lies 1176 after the first syllable,
// and 1176 / 588 = 2, the index of ㄴ.
constexpr int kSyllablesPerInitial = 588;

bool CharMatches(QChar nameChar, QChar textChar)
{
    const int initial = HangulInitialIndex(textChar);
    if (initial < 0)
        return nameChar == textChar;
    return nameChar == textChar || SyllableInitialIndex(nameChar) == initial;
}

}  // namespace

const QCollator& UserCollator()
{
    thread_local std::unique_ptr<QCollator> collator;
    thread_local QString localeName;
    const QLocale locale;
    const QString name = locale.bcp47Name();
    // A changed default locale destroys the old collator here, so callers must not keep the
    // reference beyond their thread's next call.
    if (!collator || localeName != name) {
        collator = std::make_unique<QCollator>(locale);
        collator->setCaseSensitivity(Qt::CaseSensitive);
        localeName = name;
    }
    return *collator;
}

int HangulInitialIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u < kInitials[0] || u > kInitials[18])
        return -1;
    // The range also holds letters that are no initials, such as U+3133, so the table decides.
    for (int i = 0; i < 19; ++i) {
        if (kInitials[i] == u)
            return i;
    }
    return -1;
}

int SyllableInitialIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u < kSyllableFirst || u > kSyllableLast)
        return -1;
    return (u - kSyllableFirst) / kSyllablesPerInitial;
}

bool HasHangulInitial(QStringView text)
{
    for (QChar c : text) {
        if (HangulInitialIndex(c) >= 0)
            return true;
    }
    return false;
}

bool InitialsPrefixMatch(QStringView name, QStringView text)
{
    if (name.size() < text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!CharMatches(name[i], text[i]))
            return false;
    }
    return true;
}

int FindByInitials(const QStringList& names, QStringView text)
{
    // The text's initials are worked out once, not once per name.
    const qsizetype len = text.size();
    QVarLengthArray<int, 32> initials(len);
    for (qsizetype i = 0; i < len; ++i)
        initials[i] = HangulInitialIndex(text[i]);
    for (int r = 0; r < names.size(); ++r) {
        const QString& name = names[r];
        if (name.size() < len)
            continue;
        const QChar* n = name.constData();
        qsizetype i = 0;
        for (; i < len; ++i) {
            // Same rule as CharMatches; change both together. The test for a negative initial is
            // needed because two -1 results would compare equal, and "A" would match "B".
            if (n[i] != text[i] && (initials[i] < 0 || SyllableInitialIndex(n[i]) != initials[i]))
                break;
        }
        if (i == len)
            return r;
    }
    return -1;
}

int SearchFirstNotLess(const QStringList& names, const QString& value)
{
    if (HasHangulInitial(value))
        return FindByInitials(names, value);
    const QCollator& collator = UserCollator();
    for (int i = 0; i < names.size(); ++i) {
        if (collator.compare(names[i], value) >= 0)
            return i;
    }
    return -1;
}

int SearchNarrowing(const QStringList& names, const QString& value)
{
    if (HasHangulInitial(value))
        return FindByInitials(names, value);
    const QCollator& collator = UserCollator();
    const int n = int(names.size());
    // r is never set back, so each position goes on from the row the last one chose. For AB, AD,
    // BC and the text "AC", "A" selects row 0, then "C" passes AB and selects row 1.
    int r = 0;
    int selected = -1;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QStringView want(&value.constData()[i], 1);
        while (r < n) {
            const QString& name = names[r];
            if (i < name.size() && collator.compare(QStringView(&name.constData()[i], 1), want) >= 0) {
                selected = r;
                break;
            }
            ++r;
        }
    }
    return selected;
}

}  // namespace kivo
