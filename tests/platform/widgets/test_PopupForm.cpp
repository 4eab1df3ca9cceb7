// Popup states: hidden, showing, parked; deactivation.

#include "platform/widgets/KeyValueGrid.h"
#include "platform/widgets/PopupForm.h"
#include "platform/widgets/ReportList.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kivo;

// Walks a popup through its states, then sends it deactivation events, and checks two list widgets
// by their contents and by simulated clicks. For the popup, Visible() is true both on screen and
// parked, while Qt's own isVisible() is false when parked. The grid and the list are filled first
// and shown before the clicks, which need laid-out rows to aim at.
TEST(PopupForm, ParkedIsHiddenButCountsAsVisible)
{
    PopupForm p;
    int shows = 0;
    p.OnShow = [&](QObject*) { ++shows; };
    EXPECT_EQ(p.PopupState(), PopupForm::State::Hidden);
    EXPECT_TRUE(p.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    p.Park(-9000);  // parking a hidden popup leaves it hidden
    EXPECT_FALSE(p.Visible());
    EXPECT_EQ(p.Left(), -9000);
    p.MoveTo(QPoint(40, 50));
    p.ShowNoActivate();
    EXPECT_TRUE(p.OnScreen());
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.Left(), 40);
    // One call so far: neither parking nor moving the hidden popup counted as a show.
    EXPECT_EQ(shows, 1);
    p.Park(-9000);
    EXPECT_EQ(p.PopupState(), PopupForm::State::Parked);
    EXPECT_TRUE(p.Visible());
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(p.Left(), -9000);
    // Placing a parked popup brings it back on screen.
    p.SetLeft(60);
    EXPECT_TRUE(p.OnScreen());
    EXPECT_EQ(p.Left(), 60);
    p.close();  // closing only hides
    EXPECT_EQ(p.PopupState(), PopupForm::State::Hidden);
    // Unlike Park, which left a hidden popup hidden, this goes straight from hidden to parked.
    p.StartParked(-3000);
    EXPECT_EQ(p.PopupState(), PopupForm::State::Parked);
    EXPECT_EQ(p.Left(), -3000);
}

TEST(PopupForm, DeactivationHidesUnlessToldNot)
{
    PopupForm p;
    p.ShowNoActivate();
    QEvent deactivate(QEvent::WindowDeactivate);
    p.SetHideOnDeactivate(false);
    // sendEvent delivers at once, so the state can be checked on the next line, and the same event
    // on the stack can be sent again.
    QCoreApplication::sendEvent(&p, &deactivate);
    EXPECT_TRUE(p.OnScreen());
    p.SetHideOnDeactivate(true);
    QCoreApplication::sendEvent(&p, &deactivate);
    EXPECT_FALSE(p.Visible());
}

TEST(KeyValueGrid, LinesRowsAndSelection)
{
    KeyValueGrid g;
    g.SetTitles(QStringLiteral("코드"), QStringLiteral("종목명"));
    // Mixed line ends are accepted, and the final one adds no empty fourth line. A line splits at
    // its first '=', so "C=x=y" gives key C and value "x=y"; "B" gets an empty value and is
    // written back as "B=".
    g.SetText(QStringLiteral("A=가\r\nB\nC=x=y\r\n"));
    ASSERT_EQ(g.Count(), 3);
    EXPECT_EQ(g.Key(1), QStringLiteral("B"));
    EXPECT_EQ(g.Value(1), QString());
    EXPECT_EQ(g.Value(2), QStringLiteral("x=y"));
    EXPECT_EQ(g.Lines(), (QStringList{QStringLiteral("A=가"), QStringLiteral("B="), QStringLiteral("C=x=y")}));
    EXPECT_EQ(g.Text(), QStringLiteral("A=가\r\nB=\r\nC=x=y\r\n"));
    g.InsertLine(0, QStringLiteral("Z=z"));
    // With Z in front the rows are Z, A, B, C, so row 3 is C. Three rows remain, and the same
    // index is then refused.
    EXPECT_TRUE(g.DeleteRow(3));
    EXPECT_FALSE(g.DeleteRow(3));
    EXPECT_EQ(g.Keys(), (QStringList{QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(g.SelectedIndex(), -1);
    g.SetSelectedIndex(2);
    EXPECT_EQ(g.SelectedIndex(), 2);
    // An index past the end clears the selection instead of keeping row 2.
    g.SetSelectedIndex(7);
    EXPECT_EQ(g.SelectedIndex(), -1);
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("코드"));
    // Clicks report the row among the lines.
    g.resize(200, 200);
    g.show();
    QSignalSpy clicked(&g, &KeyValueGrid::RowClicked);
    QSignalSpy twice(&g, &KeyValueGrid::RowDoubleClicked);
    const QRect r = g.visualRect(g.model()->index(1, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r.center());
    // At least one, as the simulated double click brings presses of its own that may count as
    // clicks too.
    ASSERT_GE(clicked.size(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 1);
    ASSERT_EQ(twice.size(), 1);
    EXPECT_EQ(twice.first().first().toInt(), 1);
}

TEST(ReportList, TwoColumnsAndClicks)
{
    ReportList l;
    l.SetCaptions(QStringLiteral("계좌번호"), QStringLiteral("계좌명"));
    l.AddItem(QStringLiteral("1"), QStringLiteral("one"));
    l.AddItem(QStringLiteral("2"), QStringLiteral("two"));
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Second(1), QStringLiteral("two"));
    EXPECT_EQ(l.Caption(0), QStringLiteral("계좌번호"));
    l.resize(200, 200);
    l.show();
    QSignalSpy clicked(&l, &ReportList::ItemClicked);
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.visualItemRect(l.topLevelItem(1)).center());
    // Three pixels above the bottom of the viewport, below both rows: a click on empty space is
    // still reported, as -1.
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, QPoint(5, l.viewport()->height() - 3));
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked[0].first().toInt(), 1);
    EXPECT_EQ(clicked[1].first().toInt(), -1);
    l.ClearItems();
    EXPECT_EQ(l.Count(), 0);
}
