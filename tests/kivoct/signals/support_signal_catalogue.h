#pragma once
// A house signal as a user finds it in the catalogue: the "QDX 시스템" list of
// the chart setup (the master signal list and the signal list of every
// period group) holds the class with its registration data, and the class
// creates a house signal.
//
//   EXPECT_EQ(CheckSignalListed({u"TBigSellSignal", u"큰매도", u"큰매도", ltTitle}).toStdString(), "");

#include "kivoct/util/UKivoChartDef.h"

#include <QString>
#include <QStringList>

namespace kivo {

struct TListedSignal {
    const char16_t* ClassName;
    const char16_t* Strategy;
    const char16_t* Plot;      // the one "SELLBUY" plot
    TLegendType Legend;        // of that plot
    QStringList Modes = {};    // "title|memo", in every list
    int ModePeriod = 0;        // not 0: only that period's list holds the modes, the others none
};

// "" when every list holds the signal as Expected says, else what differs first.
QString CheckSignalListed(const TListedSignal& Expected);

}  // namespace kivo
