/*
 * Fills a grid from the shared-memory stock and sector tables and turns a row of it into Code and
 * CodeName. ShowCode copies the chosen tables into two sorted lists, one keyed by code and one by
 * name; ShowList puts one of them in the grid, and typing in the search box moves the selection.
 * fMode tells which column of a row is the code, while fShownMode spares refilling the grid and
 * must return to -1 whenever grid or lists are emptied. The tables have to be assigned before the
 * dialog is shown, because showEvent loads from them.
 */
#include "controls/code/UKivoStockCodeHelp.h"

#include "controls/code/CodeSearch.h"
#include "net/UKivoTRDef.h"
#include "platform/widgets/KeyValueGrid.h"
#include "platform/win32/CodePage.h"

#include <QButtonGroup>
#include <QCollatorSortKey>
#include <QEvent>
#include <QShowEvent>
#include <QStringDecoder>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <vector>

namespace kivo {

namespace {

// Markets of ShowCode and the nodes of the tree that choose them.
struct MarketRow {
    const char16_t* node;
    int market;
};
// TreeChanged looks a node up here by its caption, so these texts must stay equal to the last
// parts of the paths in Toggle.
constexpr MarketRow kMarkets[] = {
    {u"전종목", 0}, {u"KOSPI", 1}, {u"KOSDAQ", 2}, {u"업종전종목", 3}, {u"KOSPI업종", 4}, {u"KOSDAQ업종", 5},
};

constexpr const char16_t* kConsonants[] = {u"ㄱ", u"ㄴ", u"ㄷ", u"ㄹ", u"ㅁ", u"ㅂ", u"ㅅ", u"ㅇ", u"ㅈ", u"ㅊ",
                                           u"ㅋ", u"ㅌ", u"ㅍ", u"ㅎ", u"ㄲ", u"ㄸ", u"ㅃ", u"ㅆ", u"ㅉ"};
// Consonants 0 to 13 fill the left button column; number 14, ㄲ, starts the right one.
constexpr int kFirstColumn = 14;

QFont StockPickerFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("굴림체"), QStringLiteral("GulimChe"), QStringLiteral("NanumGothicCoding"),
                   QStringLiteral("NanumGothic")});
    // Pixels, not points: the controls have fixed pixel rectangles, and a point size would grow
    // out of them on a screen with a higher resolution.
    f.setPixelSize(12);
    return f;
}

QPushButton* MakeStockButton(QWidget* parent, const QString& caption, const QRect& at)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(at);
    // Enter belongs to the search box, never to a button of the dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    // A click leaves the focus in the search box, so the user can go on typing after a consonant
    // button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// StrToIntDef(S, -999) <> -999: -999 itself marks a failed conversion.
bool ReadsAsInteger(const QString& s)
{
    bool ok = false;
    // Base 10 takes leading zeros as plain digits: "005930" gives 5930 and true. Letters, an empty
    // text or a number too large for an int fail and count as text.
    const int v = s.trimmed().toInt(&ok, 10);
    return ok && v != -999;
}

}  // namespace

QCollator PickerCollator()
{
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// The controls are children of the dialog, which deletes them. Signals are connected only after
// every control exists, since their handlers reach across several of them.
TfrmStockCodeHelp::TfrmStockCodeHelp(QWidget* parent) : QDialog(parent), fCollator(PickerCollator())
{
    setWindowTitle(QStringLiteral("종목선택기"));
    setFont(StockPickerFont());
    setFixedSize(535, 418);

    auto* searchLabel = new QLabel(QStringLiteral("검색어"), this);
    searchLabel->setGeometry(8, 9, 44, 16);
    edt_Search = new QLineEdit(this);
    edt_Search->setGeometry(56, 6, 220, 21);
    btn_Find = MakeStockButton(this, QStringLiteral("검색"), QRect(282, 5, 60, 23));
    BitBtn2 = MakeStockButton(this, QStringLiteral("지우기"), QRect(346, 5, 70, 23));

    pan_Header = new QLabel(QStringLiteral("주식"), this);
    pan_Header->setGeometry(4, 34, 177, 20);
    pan_Header->setAlignment(Qt::AlignCenter);
    pan_Header->setAutoFillBackground(true);
    pan_Header->setStyleSheet(QStringLiteral("background-color: #A0A0A0; color: white; font-weight: bold;"));
    tv_Market = new QTreeWidget(this);
    tv_Market->setGeometry(4, 56, 177, 290);
    tv_Market->setHeaderHidden(true);
    tv_Market->setColumnCount(1);
    tv_Market->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_Market->setFocusPolicy(Qt::NoFocus);
    btn_Stock = MakeStockButton(this, QStringLiteral("주식"), QRect(4, 350, 58, 24));
    btn_Upjong = MakeStockButton(this, QStringLiteral("업종"), QRect(63, 350, 58, 24));
    btn_ELW = MakeStockButton(this, QStringLiteral("ELW"), QRect(122, 350, 58, 24));
    btn_ELW->hide();
    auto* toggles = new QButtonGroup(this);
    for (QPushButton* b : {btn_Stock, btn_Upjong, btn_ELW}) {
        b->setCheckable(true);
        toggles->addButton(b);
    }
    // Exactly one button stays down. Clicking the one already down still emits clicked, so Toggle
    // then reloads the same lists.
    toggles->setExclusive(true);
    btn_Stock->setChecked(true);

    ve_Code = new KeyValueGrid(this);
    ve_Code->setGeometry(185, 34, 279, 342);
    ve_Code->SetTitles(QStringLiteral("코드"), QStringLiteral("코드명"));
    ve_Code->FitColumns(93);
    ve_Code->setFocusPolicy(Qt::NoFocus);

    for (int i = 0; i < 19; ++i) {
        const bool first = i < kFirstColumn;
        // The row restarts in the right column: ㅎ (13) sits at y = 34 + 22 * 13 = 320, ㄲ (14) at y
        // = 34 again.
        const int row = first ? i : i - kFirstColumn;
        btn_Consonants << MakeStockButton(this, QString::fromUtf16(kConsonants[i]),
                                     QRect(first ? 468 : 500, 34 + 22 * row, 31, 22));
    }
    // Five double consonants end at y = 144; this button follows at 148.
    btn_English = MakeStockButton(this, QStringLiteral("영문"), QRect(500, 34 + 22 * 5 + 4, 31, 22));

    btn_Ok = MakeStockButton(this, QStringLiteral("확인"), QRect(370, 384, 75, 26));
    btn_Cancel = MakeStockButton(this, QStringLiteral("취소"), QRect(452, 384, 75, 26));

    connect(btn_Stock, &QPushButton::clicked, this, [this] { Toggle(false); });
    connect(btn_Upjong, &QPushButton::clicked, this, [this] { Toggle(true); });
    connect(tv_Market, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TreeChanged(current); });
    // textChanged also fires for changes made by code, so the clear button and the consonant
    // buttons start a search without calling one.
    connect(edt_Search, &QLineEdit::textChanged, this, &TfrmStockCodeHelp::SearchChanged);
    connect(edt_Search, &QLineEdit::returnPressed, this, &TfrmStockCodeHelp::Choose);
    connect(BitBtn2, &QPushButton::clicked, edt_Search, &QLineEdit::clear);
    for (QPushButton* b : btn_Consonants)
        connect(b, &QPushButton::clicked, this, [this, b] { edt_Search->setText(edt_Search->text() + b->text()); });
    connect(btn_English, &QPushButton::clicked, this, &TfrmStockCodeHelp::EnglishClick);
    // The row in the signal is not used; Choose takes the grid's own selected row.
    connect(ve_Code, &KeyValueGrid::RowDoubleClicked, this, [this](int) { Choose(); });
    connect(btn_Ok, &QPushButton::clicked, this, &TfrmStockCodeHelp::Choose);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    tv_Market->clear();
    ve_Code->Clear();
    edt_Search->setFocus();
}

TfrmStockCodeHelp::~TfrmStockCodeHelp() = default;

void TfrmStockCodeHelp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // they must not throw away the market and row the user had.
    if (!e->spontaneous()) {
        btn_Stock->setChecked(true);
        Toggle(false);
        edt_Search->setFocus();
    }
}

void TfrmStockCodeHelp::Toggle(bool upjong)
{
    tv_Market->clear();
    ve_Code->Clear();
    // The grid was just emptied, so no list counts as shown; otherwise ShowList could return early
    // and leave it blank.
    fShownMode = -1;
    if (upjong) {
        for (const char16_t* path : {u"업종.업종전종목", u"업종.KOSPI업종", u"업종.KOSDAQ업종"})
            AddTreeNode(tv_Market, QString::fromUtf16(path), nullptr);
        ShowCode(3);
    } else {
        for (const char16_t* path : {u"주식종목.전종목", u"주식종목.KOSPI", u"주식종목.KOSDAQ"})
            AddTreeNode(tv_Market, QString::fromUtf16(path), nullptr);
        ShowCode(0);
    }
    tv_Market->expandAll();
}

void TfrmStockCodeHelp::TreeChanged(QTreeWidgetItem* node)
{
    // The current item becomes null when Toggle clears the tree.
    if (!node)
        return;
    const QString text = node->text(0);
    for (const MarketRow& m : kMarkets) {
        // The whole text is compared: 업종전종목 (3) contains 전종목 (0) and must not be taken for it. A
        // node without a row in kMarkets leaves the grid as it is.
        if (text == QString::fromUtf16(m.node)) {
            ShowCode(m.market);
            break;
        }
    }
    tv_Market->expandAll();
}

void TfrmStockCodeHelp::SortLines(Lines& lines, const QCollator& collator)
{
    // Whole lines "key=value" are compared, through their sort keys.
    const qsizetype n = lines.keys.size();
    // A sort key is made once per line, so the many comparisons of the sort need no further
    // collation work.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(n));
    QString line;
    for (qsizetype i = 0; i < n; ++i) {
        // Emptying by resize keeps the buffer for the next line.
        line.resize(0);
        line.reserve(lines.keys[i].size() + 1 + lines.values[i].size());
        line.append(lines.keys[i]).append(u'=').append(lines.values[i]);
        keys.push_back(collator.sortKey(line));
    }
    // Row numbers are sorted instead of the rows, so that both columns can be put in the same
    // order afterwards. Keys B, A give the order 1, 0, and each value follows its key.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so lines the collator holds equal, such as those differing only in case, stay in
    // table order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    Lines sorted;
    sorted.keys.reserve(n);
    sorted.values.reserve(n);
    for (int i : order) {
        sorted.keys << lines.keys[i];
        sorted.values << lines.values[i];
    }
    lines = std::move(sorted);
}

// Takes a snapshot: once it returns, the lists no longer depend on the shared memory, and later
// changes by the writer appear only at the next call.
void TfrmStockCodeHelp::ShowCode(int AMarket)
{
    ve_Code->Clear();
    fShownMode = -1;
    fCodeList.clear();
    fNameList.clear();
    // At most two tables make up a market; a slot left null is skipped, so an unknown market ends
    // with empty lists.
    const TStkCodeTable* tables[2] = {nullptr, nullptr};
    switch (AMarket) {
    case 0:
        tables[0] = &KSP_INFO;
        tables[1] = &KDQ_INFO;
        break;
    case 1:
        tables[0] = &KSP_INFO;
        break;
    case 2:
        tables[0] = &KDQ_INFO;
        break;
    case 3:
        tables[0] = &KSPUP_INFO;
        tables[1] = &KDQUP_INFO;
        break;
    case 4:
        tables[0] = &KSPUP_INFO;
        break;
    case 5:
        tables[0] = &KDQUP_INFO;
        break;
    default:
        break;
    }
    // One decoder for the whole market: making one per name costs more than
    // the decoding.
    QStringDecoder decoder(kAnsiCodePageName, QStringConverter::Flag::Stateless);
    // Bytes below 0x80 are plain ASCII in code page 949, so a text without higher bytes needs no
    // decoder. The first higher byte sends the whole text through it, or through FromAnsi when the
    // decoder could not be made.
    const auto decode = [&decoder](const QByteArray& bytes) {
        for (char ch : bytes) {
            if (static_cast<unsigned char>(ch) >= 0x80)
                return decoder.isValid() ? decoder.decode(bytes) : FromAnsi(bytes);
        }
        return QString::fromLatin1(bytes);
    };
    // Only a size to reserve; if the writer changes a count before the loop below, the lists
    // simply grow.
    qsizetype total = 0;
    for (const TStkCodeTable* t : tables)
        total += t && !t->IsNull() ? t->Count() : 0;
    for (Lines* l : {&fCodeList, &fNameList}) {
        l->keys.reserve(total);
        l->values.reserve(total);
    }
    for (const TStkCodeTable* t : tables) {
        if (!t || t->IsNull())
            continue;
        // Count reads the shared memory at each call, so one result is held for the whole loop.
        const int n = t->Count();
        const TShareTableView& v = t->View();
        for (int i = 0; i < n; ++i) {
            // Entry 2 starts at 8 + 112 * 2 = 232; its code is at 236 and its name at 268.
            const std::size_t entry = layout::kStkTableData + layout::kStkSize * std::size_t(i);
            const QString code = decode(v.TextBytesAt(entry + layout::kStkCode, layout::kStkCodeLen)).trimmed();
            const QString name = decode(v.TextBytesAt(entry + layout::kStkName, layout::kStkNameLen)).trimmed();
            // Each entry goes into both lists with the columns swapped, so both have the same
            // number of rows.
            fCodeList.keys << code;
            fCodeList.values << name;
            fNameList.keys << name;
            fNameList.values << code;
        }
    }
    // The user's locale may have changed since the last market; opening a
    // collator is dear, so only then.
    if (fCollator.locale() != QLocale())
        fCollator = PickerCollator();
    SortLines(fCodeList, fCollator);
    SortLines(fNameList, fCollator);
    ShowList(0);
}

void TfrmStockCodeHelp::ShowList(int mode)
{
    fMode = mode;
    // While the user types within one list, the grid keeps its rows; a stock market list can run
    // to 1501 + 1001 = 2502 of them.
    if (fShownMode == mode)
        return;
    const Lines& l = mode == 0 ? fCodeList : fNameList;
    ve_Code->SetRows(l.keys, l.values);
    fShownMode = mode;
}

void TfrmStockCodeHelp::SearchChanged(const QString& text)
{
    // "0059" reads as an integer and searches the codes, "삼성" searches the names; an empty box
    // returns to the codes.
    ShowList(!text.isEmpty() && !ReadsAsInteger(text) ? 1 : 0);
    // Has to follow ShowList, which sets fMode.
    const QStringList& keys = fMode == 0 ? fCodeList.keys : fNameList.keys;
    int found = -1;
    if (HasHangulInitial(text)) {
        // Initials match the syllables that begin with them; a character
        // compare would put every initial below every syllable.
        found = FindByInitials(keys, text);
    } else {
        // The comparison of the sort: a character-code compare would land on
        // wrong rows wherever the two orders differ.
        for (int i = 0; i < keys.size(); ++i) {
            // The first key not below the text wins, so a prefix finds its first match: with
            // 005380 and 005930, "0059" passes the first and stops at the second. Without a match
            // it stops at the next greater key.
            if (fCollator.compare(keys[i], text) >= 0) {
                found = i;
                break;
            }
        }
    }
    // When the search finds nothing, the selection stays where it was.
    if (found >= 0)
        ve_Code->SetSelectedIndex(found);
}

void TfrmStockCodeHelp::EnglishClick()
{
    // Clearing must come first: it fires SearchChanged when there was text, and that switches the
    // grid to the codes.
    edt_Search->clear();
    ShowList(1);
    // The first name after "A" in the order of the sort: the first Latin
    // name whatever the locale puts before the Latin letters.
    const QString a = QStringLiteral("A");
    for (int i = 0; i < fNameList.keys.size(); ++i) {
        if (fCollator.compare(fNameList.keys[i], a) > 0) {
            ve_Code->SetSelectedIndex(i);
            return;
        }
    }
}

void TfrmStockCodeHelp::SelectCode()
{
    const int row = ve_Code->SelectedIndex();
    // Without a selected row, Code and CodeName keep what they held.
    if (row < 0 || row >= ve_Code->Count())
        return;
    if (fMode == 0) {
        Code = ve_Code->Key(row);
        CodeName = ve_Code->Value(row);
    } else {
        Code = ve_Code->Value(row);
        CodeName = ve_Code->Key(row);
    }
}

void TfrmStockCodeHelp::Choose()
{
    // SelectCode must run before accept, since the caller reads the result once the dialog has
    // closed. The dialog is accepted even when no row is selected.
    SelectCode();
    accept();
}

// The lines come in the sorted order, not in that of the tables.
QStringList TfrmStockCodeHelp::CodeLines() const
{
    QStringList out;
    for (int i = 0; i < fCodeList.keys.size(); ++i)
        out << fCodeList.keys[i] + u'=' + fCodeList.values[i];
    return out;
}

QStringList TfrmStockCodeHelp::NameLines() const
{
    QStringList out;
    for (int i = 0; i < fNameList.keys.size(); ++i)
        out << fNameList.keys[i] + u'=' + fNameList.values[i];
    return out;
}

}  // namespace kivo
