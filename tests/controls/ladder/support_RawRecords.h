#pragma once
// The host side of the raw-record ladder tests: records of UKivoSpeedGridRecords.h
// built as a host fills them (UTF-16LE, numbers zero-padded, texts blank-padded).

#include "controls/ladder/UKivoSpeedGridRecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kivo::UKivoSpeedGrid::test {

void HostPut(QByteArray& rec, Field f, const QString& text);  // left-aligned, blank-padded
void HostNum(QByteArray& rec, Field f, qint64 v);             // right-aligned, zero-padded

QByteArray MastRec(const QString& code, qint64 predHundredths);
QByteArray CurrRec(qint64 currHundredths);
struct RawLevel {
    qint64 sellPrice = 0, buyPrice = 0;  // hundredths
    qint64 sellQty = 0, buyQty = 0, sellCnt = 0, buyCnt = 0;
};
QByteArray HogaRec(const std::vector<RawLevel>& levels, qint64 totSell = 0, qint64 totBuy = 0);
// Levels one tick apart from bestSell up and bestBuy down (hundredths, tick 1),
// quantities 10, 20, ... and 15, 30, ..., counts 1, 2, ... and 2, 3, ...
QByteArray LadderHogaRec(qint64 bestSell, qint64 bestBuy);
struct RawOrder {
    QString code;
    qint64 no;
    int side;
    qint64 price;  // hundredths
    qint64 open;
};
// A table of the orders; data_cnt as given (default: the number of orders).
QByteArray TableRec(const std::vector<RawOrder>& orders, int dataCnt = -1);
QByteArray NoticeRec(const QString& kind, const QString& code, qint64 no, qint64 org, int side,
                     const QString& price, const QString& qty);

}  // namespace kivo::UKivoSpeedGrid::test
