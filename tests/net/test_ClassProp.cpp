/*
 * Checks how TClassProp follows a dotted control path to an object, reads one of its properties as
 * text of a given width, and writes text back. The tests build a Form holding plain controls, a
 * frame, a collection and a share table, and aim a Binding at one path in it. A path or property
 * that cannot be found reads as blanks, and writing to it changes nothing. Later tests destroy the
 * target or its window first, and the last one drives several properties through a TClassPropList.
 */
#include "net/UKivoClassProp.h"
#include "net/UKivoShareDB.h"
#include "platform/vcl/Frame.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Caption is a meta-object property, so it can be reached by name at the end of a path such as
// Grid1.Columns.Items[2].
class TestColumn : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    using TCollectionItem::TCollectionItem;
    QString caption;
};

class TestColumns : public TCollection {
    Q_OBJECT
public:
    using TCollection::TCollection;
    // Passing the collection to the constructor is what adds the item; nothing else here registers
    // it.
    TestColumn* Add() { return new TestColumn(this); }

protected:
    TCollectionItem* NewItem() override { return Add(); }
};

// Columns gives the path a QObject to step into. Big and Flag hold real values (5 and true) of
// types that GetData answers with blanks, so blanks there cannot come from an empty property.
class TestGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Columns READ columnsObject)
    Q_PROPERTY(qlonglong Big MEMBER big)
    Q_PROPERTY(bool Flag MEMBER flag)
public:
    explicit TestGrid(QWidget* parent) : QWidget(parent), columns(new TestColumns(this)) {}
    QObject* columnsObject() const { return columns; }
    TestColumns* columns;
    qlonglong big = 5;
    bool flag = true;
};

// A form as a screen designer would leave it: controls inside a panel, a
// frame with its own controls, a share-table store.
struct Form {
    // Owns the controls below it as their Qt parent; the pointers that follow only refer to them
    // and must not be used once the form or the control is gone.
    QWidget form;
    QWidget* panel;
    QLineEdit* edit1;
    QSpinBox* spin;
    QDoubleSpinBox* dspin;
    TestGrid* grid;
    TFrame* frame;
    QLineEdit* inFrame;
    TKivoShareDB* db;

    Form()
    {
        form.setObjectName("Form1");
        panel = new QWidget(&form);
        panel->setObjectName("Panel1");
        edit1 = new QLineEdit("ABC", panel);
        edit1->setObjectName("Edit1");
        spin = new QSpinBox(panel);
        spin->setObjectName("Spin1");
        // A spin box stops at 99 by default, which would clamp the 123 that SetDataCases writes.
        spin->setRange(-1000, 100000);
        spin->setValue(42);
        dspin = new QDoubleSpinBox(&form);
        dspin->setObjectName("Num1");
        // Set before the value, because a spin box rounds to its decimals: with the default of
        // two, 3.14159 would be stored as 3.14 and GetData would have nothing left to round.
        dspin->setDecimals(5);
        dspin->setValue(3.14159);
        auto* half = new QDoubleSpinBox(&form);
        half->setObjectName("Num2");
        // Three decimals keep 0.125 exact, so that the rounding to 0.13 is seen to happen in
        // GetData and not in the control.
        half->setDecimals(3);
        half->setValue(0.125);
        grid = new TestGrid(panel);
        grid->setObjectName("Grid1");
        for (const char* c : {"a", "b", "c"})
            grid->columns->Add()->caption = c;
        frame = new TFrame(&form);
        frame->setObjectName("Frame1");
        inFrame = new QLineEdit("F", frame);
        inFrame->setObjectName("Edit2");
        db = new TKivoShareDB(&form);
        db->setObjectName("ShareDB1");
        TShareTableItem* t = db->Tables()->Add();
        t->SetTableName("ORDERS");
        t->Fields()->Add()->SetFieldName("CODE");
        t->FieldByName("CODE")->SetAsString("005930");
    }
};

// Bundles the three settings a TClassProp needs to find its target: control path, property name
// and the window where the path starts.
struct Binding {
    TClassProp prop;
    Binding(Form& f, const QString& control, const QString& name)
    {
        prop.SetControl(control);
        prop.SetPropName(name);
        prop.SetParentWindow(&f.form);
    }
};

}  // namespace

TEST(ClassProp, GetDataCases)
{
    Form f;
    struct Case {
        const char* control;
        const char* prop;
        int length, fixed;
        QString want;
    };
    // The width pads but does not cut: text gets blanks on the right, and 42 at width 5 gets zeros
    // on the left. Floats use only the decimals, so 3.14159 with width 10 and 2 decimals stays
    // "3.14". Items counts from 0: with a, b and c added, [2] is c and [3] lies outside.
    const Case cases[] = {
        {"Edit1", "Text", 6, 0, "ABC   "},            // blank padding, property name in any case
        {"Edit1", "text", 2, 0, "ABC"},               // longer text is not cut
        {"Spin1", "value", 5, 0, "00042"},            // integer zero-padded
        {"Num1", "value", 10, 2, "3.14"},             // float with FixedPos decimals
        {"Num2", "value", 10, 2, "0.13"},             // 0.125: halves away from zero
        {"ShareDB1.Tables.ORDERS.Fields.CODE", "Value", 8, 0, "005930  "},
        {"Grid1.Columns.Items[2]", "Caption", 3, 0, "c  "},
        {"Grid1.Columns.Items[3]", "Caption", 3, 0, "   "},   // outside the collection
        {"Grid1.Columns.Items[x]", "Caption", 3, 0, "   "},   // not a number
        {"Frame1.Edit2", "text", 2, 0, "F "},
        {"Edit2", "text", 2, 0, "  "},                // owned by the frame, not the form
        {"Nothing", "text", 4, 0, "    "},            // unknown first part
        {"Edit1.Nothing", "text", 4, 0, "    "},      // unknown later part
        {"Edit1", "NoSuchProp", 3, 0, "   "},
        {"Grid1", "Big", 3, 0, "   "},                // 64-bit integers are not read
        {"Grid1", "Flag", 3, 0, "   "},               // nor booleans
        {"Edit1", "Text", 0, 0, "ABC"},
        {"Nothing", "Text", 0, 0, " "},               // one blank at width 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + "." + c.prop);
        Binding b(f, c.control, c.prop);
        EXPECT_EQ(b.prop.GetData(c.length, c.fixed), c.want);
    }
}

TEST(ClassProp, PathToFormItself)
{
    Form f;
    f.form.setWindowTitle("T");
    // The first part of a path may also name the parent window itself, not only something inside
    // it.
    Binding b(f, "Form1", "windowTitle");
    EXPECT_EQ(b.prop.FieldObj(), &f.form);
    EXPECT_EQ(b.prop.PropType(), int(TTypeKind::tkUString));
    EXPECT_EQ(b.prop.GetData(2, 0), "T ");
}

TEST(ClassProp, SetDataCases)
{
    Form f;
    Binding text(f, "Edit1", "Text");
    // The result is false although the text is written, as the next line shows, so it does not
    // tell whether the write took place.
    EXPECT_FALSE(text.prop.SetData(QStringLiteral("한글")));
    EXPECT_EQ(f.edit1->text(), QStringLiteral("한글"));

    Binding spin(f, "Spin1", "value");
    spin.prop.SetData("123");
    EXPECT_EQ(f.spin->value(), 123);
    // Text that is not a number as a whole writes 0; neither the leading 12 nor the earlier 123
    // survives.
    spin.prop.SetData("12x");
    EXPECT_EQ(f.spin->value(), 0);

    Binding num(f, "Num1", "value");
    num.prop.SetData("2.5");
    EXPECT_DOUBLE_EQ(f.dspin->value(), 2.5);
    num.prop.SetData("abc");
    EXPECT_DOUBLE_EQ(f.dspin->value(), 0.0);

    Binding share(f, "ShareDB1.Tables.ORDERS.Fields.CODE", "Value");
    share.prop.SetData("000660");
    EXPECT_EQ(f.db->Find("ORDERS")->FieldByName("CODE")->AsString(), "000660");

    Binding unknown(f, "Nothing", "Text");
    unknown.prop.SetData("x");
    EXPECT_EQ(unknown.prop.FieldObj(), nullptr);

    Binding empty(f, "", "Text");
    // An empty path finds no control, even though Edit1 has a property of that name; its text
    // stays as set above.
    empty.prop.SetData("x");
    EXPECT_EQ(f.edit1->text(), QStringLiteral("한글"));
}

TEST(ClassProp, AssignCopiesResolvedTarget)
{
    Form f;
    Binding b(f, "Edit1", "Text");
    ASSERT_EQ(b.prop.FieldObj(), f.edit1);
    TClassProp copy;
    ASSERT_TRUE(copy.Assign(&b.prop));
    copy.SetParentWindow(nullptr);  // cannot resolve again: works from the copied target
    EXPECT_EQ(copy.FieldObj(), f.edit1);
    EXPECT_EQ(copy.GetData(4, 0), "ABC ");
    EXPECT_EQ(copy.Control(), "Edit1");
    EXPECT_EQ(copy.PropType(), int(TTypeKind::tkUString));
    QObject other;
    // An object of another class is refused with false.
    EXPECT_FALSE(copy.Assign(&other));
}

TEST(ClassProp, DestroyedControlDoesNothing)
{
    Form f;
    Binding b(f, "Edit1", "Text");
    ASSERT_EQ(b.prop.FieldObj(), f.edit1);
    TClassProp copy;
    copy.Assign(&b.prop);
    // Both b and copy have already resolved to this control, so each has to notice that it is gone
    // rather than use the old pointer.
    delete f.edit1;
    EXPECT_EQ(b.prop.GetData(3, 0), "   ");
    EXPECT_FALSE(b.prop.SetData("x"));
    EXPECT_EQ(copy.GetData(3, 0), "   ");
    // Nothing to compare here: the write only has to pass without touching the deleted control.
    copy.SetData("x");
}

TEST(ClassProp, DestroyedParentWindowDoesNothing)
{
    TClassProp p;
    {
        // The inner block ends the form's life while p still refers to it.
        Form f;
        p.SetControl("Edit1");
        p.SetPropName("Text");
        p.SetParentWindow(&f.form);
    }
    EXPECT_EQ(p.ParentWindow(), nullptr);
    EXPECT_EQ(p.GetData(2, 0), "  ");
}

TEST(ClassPropList, AddFindAndSetData)
{
    Form f;
    TClassPropList list(&f.form);
    EXPECT_EQ(list.Owner(), &f.form);
    list.SetParentWindow(&f.form);
    // A new item takes the parent window the list has at that moment: the form for this one, none
    // for the next, which is added after the list's window is cleared.
    TClassProp* a = list.Add();
    EXPECT_EQ(a->ParentWindow(), &f.form);
    a->SetControl("Edit1");
    a->SetPropName("Text");
    list.SetParentWindow(nullptr);
    TClassProp* b = list.Add();
    EXPECT_EQ(b->ParentWindow(), nullptr);
    b->SetControl("Frame1.Edit2");
    b->SetPropName("Text");
    EXPECT_EQ(list.FindItem("Frame1.Edit2"), b);
    // Unlike property names, control paths are matched with regard to case.
    EXPECT_EQ(list.FindItem("frame1.edit2"), nullptr);
    // Setting the window again also reaches items already in the list, so b, added without one,
    // can now find its control.
    list.SetParentWindow(&f.form);
    EXPECT_TRUE(list.SetData("v"));
    EXPECT_EQ(f.edit1->text(), "v");
    EXPECT_EQ(f.inFrame->text(), "v");
    EXPECT_EQ(b->ParentWindow(), &f.form);

    TClassPropList copy;
    ASSERT_TRUE(copy.Assign(&list));
    ASSERT_EQ(copy.Count(), 2);
    // The copy was never given a window itself, so what it needs to find the control must have
    // come over with Assign.
    EXPECT_EQ(copy.Items(1)->FieldObj(), f.inFrame);
}

#include "test_ClassProp.moc"
