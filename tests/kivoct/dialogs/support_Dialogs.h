#pragma once
// What the setup dialog tests share: a function that counts its full
// recalculations and notes the parameters it saw, setup items like the ones
// the catalogue registers, and a cell editor driver for the grids.

#include "kivoct/setup/UKivoSetupItem.h"
#include "kivoct/setup/UKivoSetupObject.h"
#include "kivoct/indicators/UKivoFuncObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kivo::test {

class FakeFunction : public TObjectFunction {
public:
    using TObjectFunction::TObjectFunction;
    void Reset() override
    {
        ++Resets;
        if (SetupItem() && SetupItem()->Vars()->Count() > 0)
            Seen.push_back(SetupItem()->Vars()->Items(0)->AsDouble());
        TObjectFunction::Reset();
    }
    int Resets = 0;
    std::vector<double> Seen;  // first parameter at each recalculation
};

// An indicator item with its function: parameters "단기" 5 and "장기" 20
// (integers), a line plot and an area plot, base lines "기준" 0 and "상단" 100.
struct IndicatorFixture {
    TSetupChartItem Item;
    FakeFunction Func;

    IndicatorFixture()
    {
        Item.SetStrategy(QStringLiteral("MACD"));
        Item.SetChartType(ctChart);
        Item.AddVar(QStringLiteral("단기"), 5);
        Item.AddVar(QStringLiteral("장기"), 20);
        Item.AddPlot(QStringLiteral("MACD"), QStringLiteral("LINE"), 1);
        Item.AddPlot(QStringLiteral("신호"), QStringLiteral("AREA"), 1);
        Item.AddBase(QStringLiteral("기준"), 0, clBlack, 1, 0, false);
        Item.AddBase(QStringLiteral("상단"), 100, clRed, 1, 1, true);
        Func.SetSetupItem(&Item);
        Item.SetFunc(&Func);
    }
};

// The price moving average's four modes, without descriptions.
inline void AddBoxModes(TSetupChartItem& Item)
{
    Item.AddMode(QStringLiteral("박스 표시없음"), QString());
    Item.AddMode(QStringLiteral("박스1        "), QString());
    Item.AddMode(QStringLiteral("박스2        "), QString());
    Item.AddMode(QStringLiteral("박스선       "), QString());
}

template <class T = QLineEdit>
T* OpenEditor(QAbstractItemView* View)
{
    for (T* w : View->viewport()->findChildren<T*>())
        if (!w->isHidden())
            return w;
    return nullptr;
}

// Opens the cell's editor, replaces its text as typed and commits with Enter.
// Editors closed before are still around until deleted later: take the open one.
inline void TypeIntoCell(QAbstractItemView* View, const QModelIndex& Index, const QString& Text)
{
    View->setCurrentIndex(Index);
    View->edit(Index);
    QLineEdit* edit = OpenEditor(View);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, Text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();  // the view commits a Return on its next round
}

}  // namespace kivo::test
