#pragma once
// The host side of the ladder tests: transaction items built from small
// definition blocks with the Korean field names the data model reads, filled
// by receiving fixed-width records as the communication manager does; a
// recorder of every ladder event with its arguments; the standard quote.

#include "controls/ladder/LadderCore.h"
#include "net/UKivoTRItem.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kivo::ladder::test {

// One item of a definition block; Receive packs values into a record.
class Feed {
public:
    // scalars and arrays: "name:width"; with arrays a count field leads the record.
    Feed(const QStringList& scalars, const QStringList& arrays = {});
    ~Feed();
    TTRItem& Receive(const QMap<QString, QString>& values, const std::vector<QMap<QString, QString>>& rows = {});
    TTRItem& item() { return *FItem; }

private:
    struct Def {
        QString name;
        int width;
    };
    std::vector<Def> FScalars, FArrays;
    std::unique_ptr<TTRItem> FItem;
};

struct Level {
    double price = 0;
    int qty = 0;
    int cnt = 0;
};
struct Quote {
    Level sell[5];
    Level buy[5];
    int totSell = 0, totBuy = 0, totSellCnt = 0, totBuyCnt = 0;
};
// Sell levels from `bestSell` upwards and buy levels from `bestBuy` down, one
// tick apart under the family's rule, quantities 10, 20, ... and counts 1, 2, ...
Quote LadderQuote(double bestSell, double bestBuy, double tick = 0.01);

struct MatchRow {
    QString code;
    int no;
    int side;  // 1 sell 2 buy
    double price;
    int open;
};
struct JangoRow {
    QString code;
    int side;
    int qty;
    double price;
};

// The items of one instrument, as a host holds them.
class HostItems {
public:
    HostItems();
    TTRItem& Master(double base, double upper, double lower);
    TTRItem& Price(double curr, double open = 0, double high = 0, double low = 0);
    TTRItem& Hoga(const Quote& q);
    TTRItem& Match(const std::vector<MatchRow>& rows);
    TTRItem& Jango(const std::vector<JangoRow>& rows);
    TTRItem& Notice(const QString& kind, const QString& code, int no, int org, int side, double price, int qty,
                    const QString& filler);

private:
    Feed FMaster, FPrice, FHoga, FMatch, FJango, FNotice;
};

// Every event a ladder raised, as one line each, for comparing with a table.
class Recorder {
public:
    void Attach(TLadderEvents& e, QObject* grid);
    QStringList lines;
    // The host's answer to OnStopNew.
    int stopQty = 0;
    int stopTick = 0;
    // A call made inside OnOrderStp (re-entrancy tests).
    std::function<void()> insideOrderStp;
};

QString P(double v);  // a price as the recorder writes it

}  // namespace kivo::ladder::test
