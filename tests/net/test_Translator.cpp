/*
 * Checks that a translator collects Korean texts, string lists and fonts from a Qt window, looks
 * them up in a language file and writes the results into the controls. The usual order is
 * SearchTarget to fill three item lists, LangData to choose folder and language, Translate to look
 * the items up, TransUpdate to write them, and TransRollBack to put the recorded defaults back. An
 * item names its control by a path, such as fraQty.lblQtyF, and a property, so most checks compare
 * those paths or the live texts. The fixture gives each of its tests a new form, language folder
 * and translator. The tests at the end build small windows of their own for objects reached
 * through properties, frames and grid columns.
 */
#include "net/UKivoTranslator.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Frame.h"
#include "platform/win32/Registry.h"
#include "tests/net/support_Lang.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;
using kivo::test::LangFolder;

namespace {

// The section names are the translator's topic, COMMON, with _STRS or _FONT added. Keys carry no
// spaces although the form's texts do: "주문 화면" has to find "주문화면". "같은글" maps to itself on
// purpose, and a font entry maps a name and point size to another pair.
const QString kEnglishLang = QStringLiteral(
    "[COMMON_STRS]\r\n"
    "주문화면=Order screen\r\n"
    "종목코드=Code\r\n"
    "매수주문=Buy order\r\n"
    "시장가=Market\r\n"
    "지정가=Limit\r\n"
    "무시할글=Ignored text\r\n"
    "번호=No.\r\n"
    "가격=Price\r\n"
    "수량=Qty\r\n"
    "같은글=같은글\r\n"
    "[COMMON_FONT]\r\n"
    "Gulim.9=Arial.12\r\n");

// A form as a screen builds it: Korean and ASCII texts, list boxes, a combo
// box, a group whose controls are left alone, two grids, a panel.
struct OrderForm {
    // The form owns the widgets below through Qt parenthood, directly or through a container, so
    // the raw pointers are never deleted by this struct. It is declared first because the
    // constructor and MakeGrid need it as a parent.
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    QLabel* lblCode;
    QLabel* lblAscii;
    QLabel* lblSame;
    QPushButton* btnBuy;
    QListWidget* lstKind;
    QListWidget* lstAscii;
    QComboBox* cbKind;
    QGroupBox* grpSkip;
    QLabel* lblSkipped;
    QTableWidget* grid1;
    QTableWidget* grid2;
    QWidget* pnlInner;
    QLabel* lblInner;
    QLabel* lblNoName;
    QWidget* unnamed;
    QLabel* lblDeep;
    TFrame* fraQty;
    QLabel* lblQtyF;
    TFrame* fraSkip;
    QLabel* lblInSkip;

    // The order of creation matters: the search test compares the whole list of paths in this
    // order, so moving or adding a control with a Korean text changes that expectation.
    OrderForm()
    {
        // The child controls set no font of their own and inherit this one. Gulim at 9 points
        // gives the key Gulim.9, which the language file maps to Arial.12.
        QFont font(QStringLiteral("Gulim"));
        font.setPointSize(9);
        form->setFont(font);
        form->setObjectName(QStringLiteral("frmOrder"));
        form->setWindowTitle(QStringLiteral("주문 화면"));
        lblCode = Make<QLabel>(form.get(), "lblCode", QStringLiteral("종목 코드"));
        lblAscii = Make<QLabel>(form.get(), "lblAscii", QStringLiteral("Code"));
        // Its translation equals the text, which is the case where an item is recorded but must
        // not count as translated.
        lblSame = Make<QLabel>(form.get(), "lblSame", QStringLiteral("같은글"));
        btnBuy = new QPushButton(QStringLiteral("매수 주문"), form.get());
        btnBuy->setObjectName(QStringLiteral("btnBuy"));
        lstKind = new QListWidget(form.get());
        lstKind->setObjectName(QStringLiteral("lstKind"));
        // One Korean line between an ASCII and an empty one: the list is recorded whole, only the
        // middle line has a translation, and the empty line must survive the write.
        lstKind->addItems({QStringLiteral("Market order"), QStringLiteral("지정가"), QString()});
        lstAscii = new QListWidget(form.get());
        lstAscii->setObjectName(QStringLiteral("lstAscii"));
        // No Korean line at all, so this list must not be recorded.
        lstAscii->addItems({QStringLiteral("IOC"), QStringLiteral("FOK")});
        cbKind = new QComboBox(form.get());
        cbKind->setObjectName(QStringLiteral("cbKind"));
        // Qt makes the first added entry the current one, so the combo box yields two items: its
        // currentText, "시장가", and its Items list.
        cbKind->addItems({QStringLiteral("시장가"), QStringLiteral("지정가")});
        grpSkip = new QGroupBox(QStringLiteral("무시할 글"), form.get());
        grpSkip->setObjectName(QStringLiteral("grpSkip"));
        // Qt parent and owner differ here: the group is the parent widget, but the label counts as
        // the form's, so ignoring the group does not ignore the label.
        lblSkipped = Make<QLabel>(grpSkip, "lblSkipped", QStringLiteral("무시할 글"));
        grid1 = MakeGrid("grid1", {QStringLiteral("번호"), QStringLiteral("가격")});
        // The last header is ASCII, so only columns 0 and 1 are recorded. The path index is the
        // column number.
        grid2 = MakeGrid("grid2", {QStringLiteral("가격"), QStringLiteral("수량"), QStringLiteral("Time")});
        pnlInner = new QWidget(form.get());
        pnlInner->setObjectName(QStringLiteral("pnlInner"));
        lblInner = Make<QLabel>(pnlInner, "lblInner", QStringLiteral("수량"));
        // Left without an object name, so no path can lead to it and its Korean text stays as it
        // is.
        lblNoName = new QLabel(QStringLiteral("가격"), form.get());
        unnamed = new QWidget(form.get());  // a container without a name
        // A nameless container adds nothing to the path and does not hide its children: this label
        // is recorded as plain lblDeep.
        lblDeep = Make<QLabel>(unnamed, "lblDeep", QStringLiteral("번호"));
        fraQty = new TFrame(form.get());  // a frame owns what is inside it
        fraQty->setObjectName(QStringLiteral("fraQty"));
        // Unlike a plain container, a frame puts its name in front, so this label is recorded as
        // fraQty.lblQtyF, while the one in pnlInner is just lblInner.
        lblQtyF = Make<QLabel>(fraQty, "lblQtyF", QStringLiteral("수량"));
        fraSkip = new TFrame(form.get());
        fraSkip->setObjectName(QStringLiteral("fraSkip"));
        lblInSkip = Make<QLabel>(fraSkip, "lblInSkip", QStringLiteral("수량"));
    }

    // Works for widget classes whose constructor takes a text and then a parent. The parent takes
    // ownership of the result.
    template <typename W>
    static W* Make(QWidget* parent, const char* name, const QString& text)
    {
        auto* w = new W(text, parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // Makes one column for each header. The two rows stay empty, since only header texts matter to
    // the tests.
    QTableWidget* MakeGrid(const char* name, const QStringList& headers)
    {
        auto* grid = new QTableWidget(2, static_cast<int>(headers.size()), form.get());
        grid->setObjectName(QString::fromLatin1(name));
        grid->setHorizontalHeaderLabels(headers);
        return grid;
    }

    // The column must have a header item, because the pointer is used without a check. MakeGrid
    // sets one for each column.
    static QString Header(QTableWidget* grid, int col) { return grid->horizontalHeaderItem(col)->text(); }
    static QStringList Lines(QListWidget* list)
    {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

class TranslatorTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the translator needs the finished
    // form as its owner, and the folder outlives both.
    LangFolder dir;
    OrderForm f;
    // Handed to the form as its owner; the fixture does not delete it.
    TKivoTranslator* tr = new TKivoTranslator(f.form.get());

    void SetUp() override
    {
        dir.write(QStringLiteral("English.LNG"), kEnglishLang);
        tr->setObjectName(QStringLiteral("KivoTranslator1"));
        // Names compare without case. The form, not the group, owns the group's
        // label; the frame owns its own.
        tr->IgnoreControls().Add(QStringLiteral("GRPSKIP"));
        tr->IgnoreControls().Add(QStringLiteral("fraSkip"));
    }

    // The language name is the file name without its extension, so "English" selects the
    // English.LNG written in SetUp. Call it before Translate.
    void UseEnglish()
    {
        tr->LangData()->SetPath(dir.lng);
        tr->LangData()->SetLanguage(QStringLiteral("English"));
    }

    // Hierarchy.PropName of every item in a list.
    template <typename List>
    static QStringList Paths(const List& list)
    {
        // Serves the string, list and font collections alike, since their items share Hierarchy
        // and PropName. The order of the collection is kept, so a comparison also checks the
        // search order.
        QStringList paths;
        for (int i = 0; i < list.Count(); ++i)
            paths << list.Items(i)->Hierarchy() + u'|' + list.Items(i)->PropName();
        return paths;
    }

    // Takes the same path form as Paths, for example "lblCode|text", and returns null when nothing
    // matches. The item still belongs to the translator's list, so the pointer must not be kept
    // once that list is cleared.
    TTransStrItem* StrItem(const QString& path)
    {
        for (int i = 0; i < tr->StrList()->Count(); ++i) {
            TTransStrItem* item = tr->StrList()->Items(i);
            if (item->Hierarchy() + u'|' + item->PropName() == path)
                return item;
        }
        return nullptr;
    }
};

TEST_F(TranslatorTest, OwnerFormIsTheWindowToTranslate)
{
    EXPECT_EQ(tr->TransWindow(), f.form.get());
    EXPECT_EQ(tr->LangData()->Topic(), QStringLiteral("COMMON"));
    // A child widget as owner gives no window to translate. A top-level QWidget does serve as one,
    // as the TranslatorObjects tests show. This translator lives on the stack and ends before the
    // panel does.
    TKivoTranslator onWidget(f.pnlInner);
    EXPECT_EQ(onWidget.TransWindow(), nullptr);
}

// The full comparison also proves what is left out: ASCII texts, the nameless label, the ignored
// group's title and the ignored frame with its contents.
TEST_F(TranslatorTest, SearchRecordsKoreanTextsOnly)
{
    tr->SearchTarget();
    const QStringList strs = Paths(*tr->StrList());
    EXPECT_EQ(strs, (QStringList{
                        "[ParentWindow]|windowTitle",
                        "lblCode|text",
                        "lblSame|text",
                        "btnBuy|text",
                        "cbKind|currentText",
                        "lblSkipped|text",
                        "grid1.Columns.Items[0]|Caption",
                        "grid1.Columns.Items[1]|Caption",
                        "grid2.Columns.Items[0]|Caption",
                        "grid2.Columns.Items[1]|Caption",
                        "lblInner|text",
                        "lblDeep|text",
                        "fraQty.lblQtyF|text",
                    }));
    TTransStrItem* code = StrItem(QStringLiteral("lblCode|text"));
    ASSERT_NE(code, nullptr);
    // The default keeps the text as shown, space included; only the lookup disregards the space.
    EXPECT_EQ(code->StrDefault, QStringLiteral("종목 코드"));
    EXPECT_EQ(code->TypeName(), QStringLiteral("TCaption"));
    EXPECT_EQ(code->TypeKind(), TTypeKind::tkUString);
    EXPECT_EQ(code->Topic(), QStringLiteral("COMMON_STRS"));
    // Active and Transed are separate states: a new item may be written, but has no translation
    // until Translate finds one.
    EXPECT_TRUE(code->Active());
    EXPECT_FALSE(code->Transed());
    EXPECT_EQ(code->LangData(), tr->LangData());
}

TEST_F(TranslatorTest, ListsWithOneKoreanLineAreRecorded)
{
    tr->SearchTarget();
    EXPECT_EQ(Paths(*tr->StrsList()), (QStringList{"lstKind|Items", "cbKind|Items"}));
    TTransStrsItem* kind = tr->StrsList()->Items(0);
    EXPECT_EQ(kind->TypeName(), QStringLiteral("TStrings"));
    EXPECT_EQ(kind->StrsDefault.Count(), 3);
    // Each line ends in CR LF, the last one too, so the empty third line shows up as a second CR
    // LF at the end.
    EXPECT_EQ(kind->StrsDefault.Text(), QStringLiteral("Market order\r\n지정가\r\n\r\n"));
}

// Fonts are recorded whatever the text, so lblAscii appears here although it has no string item.
TEST_F(TranslatorTest, FontsOfEveryNamedControlAreRecorded)
{
    tr->SearchTarget();
    const QStringList fonts = Paths(*tr->FontList());
    EXPECT_TRUE(fonts.contains(QStringLiteral("[ParentWindow]|font")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("lblCode|font")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("lblAscii|font")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("lblInner|font")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("fraQty|font")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("fraQty.lblQtyF|font")));
    for (const QString& p : fonts) {
        EXPECT_FALSE(p.startsWith(QStringLiteral("grpSkip"))) << p.toStdString();
        EXPECT_FALSE(p.startsWith(QStringLiteral("fraSkip"))) << p.toStdString();
        // Qt gives such names to inner parts of its own widgets, for example the viewport of a
        // scroll area; they are not controls of the form.
        EXPECT_FALSE(p.contains(QStringLiteral("qt_"))) << p.toStdString();
    }
    // The window itself comes first in the list, and its recorded name and size are what a
    // rollback restores.
    TTransFontItem* form = tr->FontList()->Items(0);
    EXPECT_EQ(form->Hierarchy(), QStringLiteral("[ParentWindow]"));
    EXPECT_EQ(form->FontNameDefault, QStringLiteral("Gulim"));
    EXPECT_EQ(form->FontDefault.pointSize(), 9);
    EXPECT_EQ(form->Topic(), QStringLiteral("COMMON_FONT"));
    EXPECT_EQ(form->TypeName(), QStringLiteral("TFont"));
}

// Walks the whole path from search to written controls. Texts that have no item or no entry must
// come through unchanged beside the translated ones.
TEST_F(TranslatorTest, TranslateAndUpdateWriteTheTranslations)
{
    tr->SearchTarget();
    UseEnglish();
    tr->Translate();
    tr->TransUpdate();
    EXPECT_EQ(f.form->windowTitle(), QStringLiteral("Order screen"));
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("Code"));
    EXPECT_EQ(f.lblAscii->text(), QStringLiteral("Code"));
    EXPECT_EQ(f.btnBuy->text(), QStringLiteral("Buy order"));
    EXPECT_EQ(f.lblInner->text(), QStringLiteral("Qty"));
    EXPECT_EQ(f.lblNoName->text(), QStringLiteral("가격"));  // no name, no item
    // "Market order" has no entry of its own, and the entry for "시장가" does not touch it: lines are
    // matched by their whole text.
    EXPECT_EQ(OrderForm::Lines(f.lstKind), (QStringList{"Market order", "Limit", ""}));
    EXPECT_EQ(OrderForm::Lines(f.lstAscii), (QStringList{"IOC", "FOK"}));
    EXPECT_EQ(f.cbKind->itemText(0), QStringLiteral("Market"));
    EXPECT_EQ(f.cbKind->itemText(1), QStringLiteral("Limit"));
    EXPECT_EQ(f.grpSkip->title(), QStringLiteral("무시할 글"));
    EXPECT_EQ(f.lblSkipped->text(), QStringLiteral("Ignored text"));  // the form's, not the group's
    EXPECT_EQ(f.lblInSkip->text(), QStringLiteral("수량"));           // the ignored frame's
    EXPECT_EQ(f.lblQtyF->text(), QStringLiteral("Qty"));
    EXPECT_EQ(f.lblDeep->text(), QStringLiteral("No."));
    // Both grids: the second grid's columns are translated as well.
    EXPECT_EQ(OrderForm::Header(f.grid1, 0), QStringLiteral("No."));
    EXPECT_EQ(OrderForm::Header(f.grid1, 1), QStringLiteral("Price"));
    EXPECT_EQ(OrderForm::Header(f.grid2, 0), QStringLiteral("Price"));
    EXPECT_EQ(OrderForm::Header(f.grid2, 1), QStringLiteral("Qty"));
    EXPECT_EQ(OrderForm::Header(f.grid2, 2), QStringLiteral("Time"));
}

// The entry Gulim.9=Arial.12 must change both parts of the font, and one rollback must undo fonts,
// texts, lists and grid headers together.
TEST_F(TranslatorTest, FontEntryChangesNameAndSizeAndRollBackRestoresThem)
{
    tr->SearchTarget();
    UseEnglish();
    tr->Translate();
    tr->TransUpdate();
    EXPECT_EQ(f.lblCode->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(f.lblCode->font().pointSize(), 12);
    EXPECT_EQ(f.form->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(f.lblInSkip->font().family(), QStringLiteral("Arial"));  // follows its window
    EXPECT_EQ(tr->FontList()->Items(0)->FontNameTrans, QStringLiteral("Arial"));

    // Uses the defaults recorded by SearchTarget, which therefore has to run before the controls
    // are changed.
    tr->TransRollBack();
    for (QWidget* w : {static_cast<QWidget*>(f.form.get()), static_cast<QWidget*>(f.lblCode), static_cast<QWidget*>(f.lblInner)}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Gulim"));
        EXPECT_EQ(w->font().pointSize(), 9);
    }
    EXPECT_EQ(f.form->windowTitle(), QStringLiteral("주문 화면"));
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("종목 코드"));
    EXPECT_EQ(OrderForm::Lines(f.lstKind), (QStringList{"Market order", "지정가", ""}));
    EXPECT_EQ(OrderForm::Header(f.grid2, 1), QStringLiteral("수량"));
}

TEST_F(TranslatorTest, InactiveTranslatesNothing)
{
    tr->SearchTarget();
    tr->LangData()->SetPath(dir.lng);
    // The folder holds only English.LNG, so this choice leaves the translator without a
    // dictionary. Translate then marks no item, and TransUpdate has nothing to write.
    tr->LangData()->SetLanguage(QStringLiteral("French"));
    tr->Translate();
    for (int i = 0; i < tr->StrList()->Count(); ++i)
        EXPECT_FALSE(tr->StrList()->Items(i)->Transed());
    for (int i = 0; i < tr->FontList()->Count(); ++i)
        EXPECT_FALSE(tr->FontList()->Items(i)->Transed());
    tr->TransUpdate();
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("종목 코드"));
    EXPECT_EQ(f.lblCode->font().family(), QStringLiteral("Gulim"));
}

TEST_F(TranslatorTest, TranslationEqualToTheTextIsNotWritten)
{
    tr->SearchTarget();
    UseEnglish();
    tr->Translate();
    TTransStrItem* same = StrItem(QStringLiteral("lblSame|text"));
    ASSERT_NE(same, nullptr);
    EXPECT_FALSE(same->Transed());
    EXPECT_TRUE(StrItem(QStringLiteral("lblCode|text"))->Transed());
    // Changing the control after Translate makes a write visible: had the item been written,
    // "live" would be replaced by "같은글".
    f.lblSame->setText(QStringLiteral("live"));
    tr->TransUpdate();
    EXPECT_EQ(f.lblSame->text(), QStringLiteral("live"));
}

TEST_F(TranslatorTest, InactiveItemIsNotWritten)
{
    tr->SearchTarget();
    UseEnglish();
    tr->Translate();
    // Switched off after Translate, so the item already holds its translation; TransUpdate still
    // has to pass over it and go on with the others.
    StrItem(QStringLiteral("lblCode|text"))->SetActive(false);
    tr->TransUpdate();
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("종목 코드"));
    EXPECT_EQ(f.btnBuy->text(), QStringLiteral("Buy order"));
}

// Calls neither SearchTarget, Translate nor TransUpdate: showing the form must do all three, with
// folder and language taken from the settings.
TEST_F(TranslatorTest, LoadedRecordsAndTranslatesFromTheRegistrySettings)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Kelvor\\HXTS\\Settings"), true));
        // The setting names the install folder, while SetPath elsewhere in these tests receives
        // the language folder, so loading has to find the one from the other.
        reg.WriteString(QStringLiteral("Path"), dir.install);
        reg.WriteString(QStringLiteral("Active"), QStringLiteral("English"));
    }
    f.form->show();  // the first show stands for the end of loading
    EXPECT_TRUE(tr->LangData()->Active());
    EXPECT_GT(tr->StrList()->Count(), 0);
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("Code"));
    EXPECT_EQ(OrderForm::Header(f.grid2, 0), QStringLiteral("Price"));
    tr->TransRollBack();
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("종목 코드"));
}

// Without a language the search still runs and fills the lists, but the form stays as it is. This
// holds only while the settings written by the test before do not carry over.
TEST_F(TranslatorTest, LoadedWithoutSettingsChangesNothing)
{
    tr->Loaded();
    EXPECT_FALSE(tr->LangData()->Active());
    EXPECT_GT(tr->StrList()->Count(), 0);
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("종목 코드"));
}

// ParentObject turns a path back into the live object: the window for [ParentWindow], the control
// itself for a name, and for a grid column an object that stands for that column.
TEST_F(TranslatorTest, ItemsResolveTheirOwnerFromThePath)
{
    tr->SearchTarget();
    tr->TransUpdate();  // gives the items their window
    UseEnglish();
    tr->Translate();
    tr->TransUpdate();
    EXPECT_EQ(StrItem(QStringLiteral("[ParentWindow]|windowTitle"))->ParentObject(), f.form.get());
    EXPECT_EQ(StrItem(QStringLiteral("lblInner|text"))->ParentObject(), f.lblInner);
    EXPECT_EQ(StrItem(QStringLiteral("fraQty.lblQtyF|text"))->ParentObject(), f.lblQtyF);
    EXPECT_NE(StrItem(QStringLiteral("grid2.Columns.Items[1]|Caption"))->ParentObject(), nullptr);
}

TEST_F(TranslatorTest, AnItemWhoseControlIsGoneWritesNothing)
{
    tr->SearchTarget();
    UseEnglish();
    tr->Translate();
    // Deleting a child also removes it from its Qt parent, so the form will not delete it again.
    // The items stay in the lists with paths that now lead nowhere, and the pointers in f must not
    // be used after this.
    delete f.lblInner;
    delete f.grid2;
    tr->TransUpdate();  // swallowed: no control of that name
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("Code"));
}

TEST_F(TranslatorTest, ResetControlListsTheNamedControls)
{
    // Lists bare names with no frame prefix, window first. The ignored group and frames are
    // included, since this list is what names to ignore can be chosen from.
    tr->ResetControl();
    const QStringList all = tr->AllControls().ToStringList();
    EXPECT_EQ(all.front(), QStringLiteral("frmOrder"));
    for (const char* name : {"lblCode", "btnBuy", "grpSkip", "lblSkipped", "grid2", "pnlInner", "lblInner", "lblDeep",
                             "fraQty", "lblQtyF", "fraSkip", "lblInSkip"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(all.contains(QStringLiteral("KivoTranslator1")));
    EXPECT_FALSE(all.contains(QString()));
    EXPECT_EQ(tr->IgnoreControls().Count(), 0);  // cleared with the lists
}

TEST_F(TranslatorTest, SettingTheWindowClearsAndTheWindowsEndIsNoticed)
{
    tr->SearchTarget();
    auto other = std::make_unique<QWidget>();
    // The recorded paths belong to the old window, so a change of window empties the lists.
    tr->SetTransWindow(other.get());
    EXPECT_EQ(tr->StrList()->Count(), 0);
    EXPECT_EQ(tr->FontList()->Count(), 0);
    // The translator does not own its window. Once the window is destroyed, the pointer must read
    // as null, and a further search must end with empty lists.
    other.reset();
    EXPECT_EQ(tr->TransWindow(), nullptr);
    tr->SearchTarget();
    EXPECT_EQ(tr->StrList()->Count(), 0);
}

TEST_F(TranslatorTest, SettersCopyTheLists)
{
    tr->SearchTarget();
    // Has no owner, hence no window and no topic taken from one; both are set by hand further
    // down.
    TKivoTranslator other;
    other.SetStrList(*tr->StrList());
    other.SetStrsList(*tr->StrsList());
    other.SetFontList(*tr->FontList());
    ASSERT_EQ(other.StrList()->Count(), tr->StrList()->Count());
    EXPECT_EQ(other.StrList()->Items(1)->StrDefault, tr->StrList()->Items(1)->StrDefault);
    EXPECT_EQ(other.StrList()->Items(1)->Hierarchy(), tr->StrList()->Items(1)->Hierarchy());
    EXPECT_EQ(other.StrsList()->Items(0)->StrsDefault.Text(), tr->StrsList()->Items(0)->StrsDefault.Text());
    // Copied items must look up through the language data of their new translator, not through
    // that of the one they came from.
    EXPECT_EQ(other.StrList()->LangData(), other.LangData());

    // The copies translate another window built the same way.
    OrderForm g;
    // Empties the lists copied above, so the strings have to be set again after it. Only they are
    // copied this time, as the checks look at a label's text.
    other.SetTransWindow(g.form.get());
    other.SetStrList(*tr->StrList());
    other.LangData()->SetTopic(QStringLiteral("COMMON"));
    other.LangData()->SetPath(dir.lng);
    other.LangData()->SetLanguage(QStringLiteral("English"));
    other.Translate();
    other.TransUpdate();
    EXPECT_EQ(g.lblCode->text(), QStringLiteral("Code"));
    // The source form has the same control names, so this shows that the copies write only to
    // their own window.
    EXPECT_EQ(f.lblCode->text(), QStringLiteral("종목 코드"));
}

// A control holding another object through a property.
class Captioned : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    // The search finds this text through the Qt property Caption, not through the field, which the
    // tests use to set and read it directly.
    QString caption;
    QString Caption() const { return caption; }
    void SetCaption(const QString& v) { caption = v; }
};

// Peer is an object property, which the search follows as it does a child control. Q_OBJECT in a
// source file needs the moc include at its end.
class Holder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Peer READ Peer WRITE SetPeer)
public:
    using QWidget::QWidget;
    // Not owned: the tests point it at stack objects, or at the holder itself.
    QObject* peer = nullptr;
    QObject* Peer() const { return peer; }
    void SetPeer(QObject* v) { peer = v; }
};

// Objects have to be told apart one by one, not by class, or the second Captioned would be
// skipped. They also have to be remembered, or the holder that points to itself would be searched
// without end.
TEST(TranslatorObjects, EveryHeldObjectIsSearchedOnceAndCyclesEnd)
{
    LangFolder dir;
    dir.write(QStringLiteral("English.LNG"), kEnglishLang);
    QWidget form;
    form.setObjectName(QStringLiteral("frm"));
    Captioned c1, c2;
    c1.caption = QStringLiteral("가격");
    c2.caption = QStringLiteral("수량");
    auto* h1 = new Holder(&form);
    h1->setObjectName(QStringLiteral("h1"));
    h1->peer = &c1;
    auto* h2 = new Holder(&form);
    h2->setObjectName(QStringLiteral("h2"));
    h2->peer = &c2;  // same class as h1's: searched as well
    auto* h3 = new Holder(&form);
    h3->setObjectName(QStringLiteral("h3"));
    h3->peer = h3;  // a cycle
    // Declared after the window and the held objects, so it is destroyed before them.
    TKivoTranslator tr(&form);
    tr.SearchTarget();
    QStringList paths;
    for (int i = 0; i < tr.StrList()->Count(); ++i)
        paths << tr.StrList()->Items(i)->Hierarchy();
    // The holder's name and the property name make the path. The third holder adds nothing, as the
    // cycle leads to no text.
    EXPECT_EQ(paths, (QStringList{"h1.Peer", "h2.Peer"}));
    tr.LangData()->SetPath(dir.lng);
    tr.LangData()->SetLanguage(QStringLiteral("English"));
    tr.Translate();
    tr.TransUpdate();
    EXPECT_EQ(c1.caption, QStringLiteral("Price"));
    EXPECT_EQ(c2.caption, QStringLiteral("Qty"));
}

// The same property on a frame, to test how the frame's name joins paths to held objects.
class HolderFrame : public TFrame {
    Q_OBJECT
    Q_PROPERTY(QObject* Peer READ Peer WRITE SetPeer)
public:
    using TFrame::TFrame;
    QObject* peer = nullptr;
    QObject* Peer() const { return peer; }
    void SetPeer(QObject* v) { peer = v; }
};

TEST(TranslatorObjects, PathsThroughAFrame)
{
    LangFolder dir;
    dir.write(QStringLiteral("English.LNG"), kEnglishLang);
    QWidget form;
    auto* frame = new HolderFrame(&form);
    frame->setObjectName(QStringLiteral("fraGrid"));
    Captioned held;
    held.caption = QStringLiteral("수량");
    frame->peer = &held;
    auto* grid = new QTableWidget(1, 1, frame);
    grid->setObjectName(QStringLiteral("grid3"));
    grid->setHorizontalHeaderLabels({QStringLiteral("가격")});
    TKivoTranslator tr(&form);
    tr.SearchTarget();
    QStringList paths;
    for (int i = 0; i < tr.StrList()->Count(); ++i)
        paths << tr.StrList()->Items(i)->Hierarchy();
    // The frame's own held object comes before its child grid, and both paths start with the
    // frame's name. Grid columns add their part after the grid's name.
    EXPECT_EQ(paths, (QStringList{"fraGrid.Peer", "fraGrid.grid3.Columns.Items[0]"}));
    tr.LangData()->SetPath(dir.lng);
    tr.LangData()->SetLanguage(QStringLiteral("English"));
    tr.Translate();
    tr.TransUpdate();
    EXPECT_EQ(held.caption, QStringLiteral("Qty"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Price"));
}

// The window has no name in a path, so objects below it start with [ParentWindow]. The ASCII
// second header gives no item, which leaves a count of one.
TEST(TranslatorObjects, ObjectsHeldByTheWindowItselfAreReachedThroughIt)
{
    LangFolder dir;
    dir.write(QStringLiteral("English.LNG"), kEnglishLang);
    QTableWidget grid(1, 2);  // the window is a grid
    grid.setHorizontalHeaderLabels({QStringLiteral("번호"), QStringLiteral("Time")});
    TKivoTranslator tr(&grid);
    tr.SearchTarget();
    ASSERT_EQ(tr.StrList()->Count(), 1);
    EXPECT_EQ(tr.StrList()->Items(0)->Hierarchy(), QStringLiteral("[ParentWindow].Columns.Items[0]"));
    tr.LangData()->SetPath(dir.lng);
    tr.LangData()->SetLanguage(QStringLiteral("English"));
    tr.Translate();
    tr.TransUpdate();
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("No."));
    tr.TransRollBack();
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("번호"));
}

}  // namespace

#include "test_Translator.moc"
