// The edit with buttons: text change and key release hooks, key consumption,
// buttons and read-only.

#include "platform/widgets/ButtonEdit.h"

#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Collects the key releases that its child leaves unaccepted, since Qt passes an ignored key event
// on to the parent widget.
class Parent : public QWidget {
public:
    QList<int> released;

protected:
    void keyReleaseEvent(QKeyEvent* e) override
    {
        released << e->key();
        e->accept();
    }
};

class EatUp : public ButtonEdit {
public:
    using ButtonEdit::ButtonEdit;
    int changes = 0;

protected:
    void Change() override
    {
        ++changes;
        ButtonEdit::Change();
    }
    void KeyUp(int& Key, Qt::KeyboardModifiers Shift) override
    {
        // The base runs first and gets the key unchanged. Setting Key to 0 afterwards, through the
        // reference, consumes the release.
        ButtonEdit::KeyUp(Key, Shift);
        if (Key == Qt::Key_Up)
            Key = 0;
    }
};

}  // namespace

TEST(ButtonEdit, KeyReleaseCanBeConsumed)
{
    Parent parent;
    auto* edit = new EatUp(&parent);
    QList<int> seen;
    edit->OnKeyUp = [&](QObject*, int& key, Qt::KeyboardModifiers) { seen << key; };
    parent.show();
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    // The hook sees both keys, but only Down goes on to the parent.
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Up, Qt::Key_Down}));
    EXPECT_EQ(parent.released, QList<int>{Qt::Key_Down});
}

TEST(ButtonEdit, ChangeOnEveryTextChange)
{
    EatUp edit;
    int notified = 0;
    // Counts a call only if the sender is the edit itself.
    edit.OnChange = [&](QObject* s) { notified += s == &edit; };
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    edit.setText(QStringLiteral("xyz"));
    // One change for each of the two typed letters and one for setText, which replaces "ab" in a
    // single step.
    EXPECT_EQ(edit.changes, 3);
    EXPECT_EQ(notified, 3);
}

TEST(ButtonEdit, ButtonsClickAndHideWhenReadOnly)
{
    ButtonEdit edit;
    edit.resize(120, 22);
    int main = 0, alt = 0;
    edit.OnButtonClick = [&](QObject*) { ++main; };
    edit.OnAltBtnClick = [&](QObject*) { ++alt; };
    edit.SetAltBtnVisible(true);
    edit.SetButtonShortCut(QKeySequence(Qt::Key_F4));
    edit.show();
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    QTest::mouseClick(edit.AltButton(), Qt::LeftButton);
    QTest::keyClick(&edit, Qt::Key_F4);
    // One from the mouse click on the main button and one from its F4 shortcut.
    EXPECT_EQ(main, 2);
    EXPECT_EQ(alt, 1);
    // The buttons sit at the right end, the main one last.
    EXPECT_EQ(edit.Button()->geometry().right(), edit.width() - 1);
    EXPECT_LT(edit.AltButton()->x(), edit.Button()->x());
    edit.SetReadOnly(true);
    // isHidden tells whether the button itself was hidden, whatever the state of its window.
    EXPECT_TRUE(edit.Button()->isHidden());
    // The edit is still read-only here, so the option alone must bring the button back.
    edit.SetHideButtonsOnReadOnly(false);
    EXPECT_FALSE(edit.Button()->isHidden());
    // Without key editing, typing changes nothing.
    edit.SetReadOnly(false);
    edit.SetAllowKeyEdit(false);
    // Text set by code is still taken with key editing off. The keys after it must neither append
    // "bc" nor let Backspace remove the "A".
    edit.setText(QStringLiteral("A"));
    QTest::keyClicks(&edit, QStringLiteral("bc"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("A"));
}
