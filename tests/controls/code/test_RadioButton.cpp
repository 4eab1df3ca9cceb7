/*
 * Checks how a radio button offers its keys to OnAllKeyUp before acting on them, and what then
 * reaches OnKeyUp. RadioPair shows two buttons of one group and records the calls in two lists, so
 * a test can compare what was offered with what was passed on. Arrow keys are offered at their
 * press, because that is when they move the selection; the letters, digits, F1 and Return tried
 * here are offered at release. A handler may set the key to 0 to swallow it, or to another key to
 * have that one act instead. The last two tests cover the mapping between virtual keys and Qt keys
 * and the copying done by TClassLink::Assign.
 */
#include "controls/code/UKivoClassLink.h"
#include "controls/code/UKivoRadioButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace kivo {
namespace {

using UKivoRadioButton::TKivoRadioButton;

// Holds the key by value as it was at the call, so a handler that changes its reference afterwards
// does not alter the record.
struct Seen {
  quint16 key;
  TShiftState shift;
};

// Two buttons of one group in a shown window; the first has the focus.
struct RadioPair {
  // Parent of both buttons, which it deletes. The handlers capture this, so a RadioPair must stay
  // where it was built.
  QWidget window;
  TKivoRadioButton* first;
  TKivoRadioButton* second;
  std::vector<Seen> allKeyUp, keyUp;

  RadioPair() {
    auto* layout = new QVBoxLayout(&window);
    first = new TKivoRadioButton(&window);
    second = new TKivoRadioButton(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    first->setChecked(true);
    window.show();
    // hasFocus() is true only inside the active window, so the window is activated before the
    // focus is set.
    QApplication::setActiveWindow(&window);
    first->setFocus();
    for (auto* b : {first, second})
      b->OnKeyUp = [this](QObject*, quint16& key, TShiftState shift) { keyUp.push_back({key, shift}); };
  }
  // Records the key first and clears it after, so the list shows what was offered. VK_LEFT to
  // VK_DOWN is the run 37 to 40: left, up, right, down.
  void ClearArrows(TKivoRadioButton* b) {
    b->OnAllKeyUp = [this](QObject*, quint16& key, TShiftState shift) {
      allKeyUp.push_back({key, shift});
      if (key >= VK_LEFT && key <= VK_DOWN) key = 0;
    };
  }
};

TEST(KivoRadioButton, ArrowsClearedByTheHandlerMoveNothingAndRaiseNoKeyUp) {
  RadioPair p;
  p.ClearArrows(p.first);
  QTest::keyClick(p.first, Qt::Key_Down);
  QTest::keyClick(p.first, Qt::Key_Right);
  EXPECT_TRUE(p.first->isChecked());
  EXPECT_TRUE(p.first->hasFocus());
  EXPECT_TRUE(p.keyUp.empty());
  ASSERT_EQ(p.allKeyUp.size(), 2u);  // asked once per key, at its press
  EXPECT_EQ(p.allKeyUp[0].key, VK_DOWN);
  EXPECT_EQ(p.allKeyUp[1].key, VK_RIGHT);
}

TEST(KivoRadioButton, WithoutAHandlerArrowsMoveAsOnAnyRadioButton) {
  RadioPair p;
  QTest::keyPress(p.first, Qt::Key_Down);
  EXPECT_TRUE(p.second->isChecked());
  EXPECT_TRUE(p.second->hasFocus());
  // The press has moved the focus, so the release goes to the second button, as it would from a
  // real keyboard.
  QTest::keyRelease(p.second, Qt::Key_Down);
  ASSERT_EQ(p.keyUp.size(), 1u);
  EXPECT_EQ(p.keyUp[0].key, VK_DOWN);
}

TEST(KivoRadioButton, OtherKeysAreOfferedAtTheirReleaseWithVirtualKeyNumbers) {
  struct Row { Qt::Key key; Qt::KeyboardModifiers mods; quint16 vk; TShiftState shift; };
  const Row rows[] = {
      {Qt::Key_A, Qt::NoModifier, 'A', 0},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z', ssShift},
      {Qt::Key_5, Qt::ControlModifier, '5', ssCtrl},
      {Qt::Key_F1, Qt::AltModifier, VK_F1, ssAlt},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN, 0},
  };
  for (const Row& row : rows) {
    RadioPair p;
    p.ClearArrows(p.first);
    QTest::keyPress(p.first, row.key, row.mods);
    EXPECT_TRUE(p.allKeyUp.empty()) << row.vk;
    QTest::keyRelease(p.first, row.key, row.mods);
    // The modifier's own release follows the key's: every release is offered.
    const std::size_t releases = row.mods == Qt::NoModifier ? 1u : 2u;
    ASSERT_EQ(p.allKeyUp.size(), releases) << row.vk;
    // Entry 0 is the key itself; with a modifier held, entry 1 is the modifier's own release.
    EXPECT_EQ(p.allKeyUp[0].key, row.vk);
    EXPECT_EQ(p.allKeyUp[0].shift, row.shift);
    ASSERT_EQ(p.keyUp.size(), releases);
    EXPECT_EQ(p.keyUp[0].key, row.vk);
  }
}

TEST(KivoRadioButton, AClearedSpaceDoesNotClick) {
  RadioPair p;
  // The second button starts unchecked, so a click by Space would show.
  p.second->setFocus();
  p.second->OnAllKeyUp = [](QObject*, quint16& key, TShiftState) {
    if (key == VK_SPACE) key = 0;
  };
  QTest::keyClick(p.second, Qt::Key_Space);
  EXPECT_FALSE(p.second->isChecked());
  EXPECT_FALSE(p.second->isDown());
  EXPECT_TRUE(p.keyUp.empty());
  // The counter-check: without the handler the same key does click.
  p.second->OnAllKeyUp = nullptr;
  QTest::keyClick(p.second, Qt::Key_Space);
  EXPECT_TRUE(p.second->isChecked());
}

TEST(KivoRadioButton, AnArrowChangedAtItsPressActsAndIsReleasedAsTheNewKey) {
  RadioPair p;
  p.first->OnAllKeyUp = [&p](QObject*, quint16& key, TShiftState shift) {
    p.allKeyUp.push_back({key, shift});
    if (key == VK_UP) key = VK_DOWN;
  };
  QTest::keyPress(p.first, Qt::Key_Up);
  EXPECT_TRUE(p.second->isChecked());  // moved down, not up
  // The release still arrives as Up, yet OnKeyUp must report the replacement chosen at the press,
  // without the handler being asked a second time.
  QTest::keyRelease(p.first, Qt::Key_Up);
  ASSERT_EQ(p.allKeyUp.size(), 1u);
  ASSERT_EQ(p.keyUp.size(), 1u);
  EXPECT_EQ(p.keyUp[0].key, VK_DOWN);
}

TEST(KivoRadioButton, AClearedTabKeepsTheFocus) {
  RadioPair p;
  p.first->OnAllKeyUp = [](QObject*, quint16& key, TShiftState) {
    if (key == VK_TAB) key = 0;
  };
  QTest::keyClick(p.first, Qt::Key_Tab);
  EXPECT_TRUE(p.first->hasFocus());
  EXPECT_TRUE(p.keyUp.empty());
}

TEST(VirtualKeys, RoundTripThroughQtKeys) {
  for (int vk : {8, 9, 13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 48, 57, 65, 90, 96, 105,
                 106, 107, 109, 110, 111, 112, 135, 186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222}) {
    const int qt = VirtualKeyToQtKey(static_cast<quint16>(vk));
    // Qt uses the same key for a digit on the pad and on the main row: 96 and 48 both become
    // Key_0. The keypad modifier is what leads back to 96.
    const bool pad = vk >= 96 && vk <= 111;
    EXPECT_EQ(QtKeyToVirtualKey(qt, pad ? Qt::KeypadModifier : Qt::NoModifier), vk) << vk;
  }
  EXPECT_EQ(VirtualKeyToQtKey(7), Qt::Key_unknown);
}

TEST(ClassLink, AssignReplacesNameAndLines) {
  UKivoClassLink::TClassLink from, to;
  from.SetLinkName("source");
  from.SetLinkLines({"one", "two", "three"});
  to.SetLinkName("target");
  to.SetLinkLines({"old"});
  ASSERT_TRUE(to.Assign(&from));
  EXPECT_EQ(to.LinkName(), "source");
  EXPECT_EQ(to.LinkLines(), QStringList({"one", "two", "three"}));
  from.LinkList().Add("four");  // a copy, not a share
  EXPECT_EQ(to.LinkList().Count(), 3);

  QObject other;
  // A source of another class, or none, is refused and leaves the target as it was.
  EXPECT_FALSE(to.Assign(&other));
  EXPECT_FALSE(to.Assign(nullptr));
  EXPECT_EQ(to.LinkName(), "source");
  // Published: reachable by name, as binding paths and streaming reach it.
  EXPECT_EQ(to.property("LinkList").toStringList().size(), 3);
  EXPECT_EQ(to.property("LinkName").toString(), "source");
}

}  // namespace
}  // namespace kivo
