// Appended to the README's block of "Order ladders and code boxes": a ladder
// fed through FeedLadder's handler with replies whose fields carry the names
// the README lists, and a code box set up through FeedCodeBox.

#include <kivo/net/UKivoTRParser.h>
#include <kivo/platform/win32/CodePage.h>

#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A reply of the host's own definition: fields of 12 characters, the array
// rows after a 4-character count.
class ReadmeReply {
public:
    // Builds the reply's definition as map text, parses it and lets the item set itself up from
    // the result. The order of the lines here is the byte layout of the record, so Receive must
    // write the same fields in the same order and widths.
    ReadmeReply(const QStringList& Fields, const QStringList& RowFields) : FFields(Fields), FRowFields(RowFields)
    {
        QStringList lines{QStringLiteral("BEGIN_MAP, H.Q"), QStringLiteral("BEGIN_OUT")};
        // The row count is declared only when there are row fields, and ahead of the single
        // fields, because Receive puts its 4 bytes at the very front.
        if (!RowFields.isEmpty())
            lines << QStringLiteral("N, Char, CNT, 4, 0, 0, , ");
        for (const QString& f : Fields)
            lines << QStringLiteral("%1, Char, STR, 12, 0, 0, , ").arg(f);
        lines << QStringLiteral("END_OUT");
        if (!RowFields.isEmpty()) {
            lines << QStringLiteral("BEGIN_OUT_SUB");
            for (const QString& f : RowFields)
                lines << QStringLiteral("%1, Char, STR, 12, 0, 0, , ").arg(f);
            lines << QStringLiteral("END_OUT_SUB");
        }
        lines << QStringLiteral("END_MAP");
        TTRParser parser;
        parser.SetSource(lines);
        parser.Parse(QStringLiteral("H.Q"));
        FItem = std::make_unique<TTRItem>();
        FItem->Initialize(parser);
    }

    // Packs the values into one fixed-width record and has the item read it. A name in the
    // definition but not in Values goes out as 12 blanks. The item stays owned by this object and
    // is reused, so a second call overwrites what the first returned.
    TTRItem* Receive(const QMap<QString, QString>& Values, const std::vector<QMap<QString, QString>>& Rows = {})
    {
        QByteArray rec;
        // The width counts bytes after the conversion, not characters: "300.00" becomes 6 bytes
        // and 6 blanks, and longer text is cut at the width.
        const auto field = [](const QString& text, int width) {
            const QByteArray b = ToAnsi(text).left(width);
            return b + QByteArray(width - b.size(), ' ');
        };
        if (!FRowFields.isEmpty())
            rec += field(QString::number(Rows.size()), 4);
        for (const QString& f : FFields)
            rec += field(Values.value(f), 12);
        for (const auto& row : Rows)
            for (const QString& f : FRowFields)
                rec += field(row.value(f), 12);
        // The length is set before the copy because memcpy writes straight into the item's own
        // buffer. MakeRecvData comes last, once the bytes and the state are in place.
        FItem->SetRecvLength(int(rec.size()));
        std::memcpy(FItem->RecvData.data(), rec.constData(), size_t(rec.size()));
        FItem->RecvState = 0;
        FItem->SvcType = 4;
        FItem->MakeRecvData();
        return FItem.get();
    }

private:
    QStringList FFields, FRowFields;
    std::unique_ptr<TTRItem> FItem;
};

// Numbers run from 1 within each stem before the next stem starts, so six stems give 30 names.
QStringList ReadmeNumbered(const QStringList& Stems)
{
    QStringList names;
    for (const QString& s : Stems)
        for (int i = 1; i <= 5; ++i)
            names << s + QString::number(i);
    return names;
}

}  // namespace

void ReadmeControlSteps(const QString& folder, const std::function<void(bool, const char*)>& expect)
{
    TKivoSpeed2OrderGrid ladder;
    TKivoTRMgr tr;
    FeedLadder(ladder, tr, QStringLiteral("101W9000"));
    expect(ladder.HogaCount() == 20 && ladder.Code() == QStringLiteral("101W9000") && ladder.OnOrderNew &&
               ladder.OnStopNew && tr.OnRecvData,
           "the ladder was not set up");
    // Calls the ladder's handler directly, with no connection involved. The service type and state
    // are taken from the item, so they are the 4 and 0 that Receive set.
    const auto deliver = [&tr](const QString& trId, TTRItem* item) {
        tr.OnRecvData(&tr, item, trId, item->SvcType, 0, item->RecvState, QString());
    };

    ReadmeReply master({QStringLiteral("기준가"), QStringLiteral("상한가"), QStringLiteral("하한가")}, {});
    deliver(QStringLiteral("HMASTER"),
            master.Receive({{QStringLiteral("기준가"), QStringLiteral("300.00")},
                            {QStringLiteral("상한가"), QStringLiteral("324.00")},
                            {QStringLiteral("하한가"), QStringLiteral("276.00")}}));
    // A reference, not a copy: the checks after each later delivery read the ladder's current
    // values through it.
    const TSpeedOrderData& data = ladder.Core().Data;
    expect(data.BasePrice == 300.0 && data.UpperPrice == 324.0 && data.LowerPrice == 276.0,
           "the master's fields did not reach the ladder");

    QStringList quoteFields = ReadmeNumbered({QStringLiteral("매도호가"), QStringLiteral("매수호가"),
                                              QStringLiteral("매도수량"), QStringLiteral("매수수량"),
                                              QStringLiteral("매도건수"), QStringLiteral("매수건수")});
    quoteFields << QStringLiteral("총매도수량") << QStringLiteral("총매수수량") << QStringLiteral("총매도건수")
                << QStringLiteral("총매수건수");
    QMap<QString, QString> quoteValues;
    // Prices step away from 300.05 on both sides: sells run from 300.10 to 300.30, buys from
    // 300.00 down to 299.80. Sell quantities are 10 to 50, buy quantities 20 to 100.
    for (int i = 1; i <= 5; ++i) {
        quoteValues[QStringLiteral("매도호가%1").arg(i)] = QString::number(300.05 + 0.05 * i, 'f', 2);
        quoteValues[QStringLiteral("매수호가%1").arg(i)] = QString::number(300.05 - 0.05 * i, 'f', 2);
        quoteValues[QStringLiteral("매도수량%1").arg(i)] = QString::number(10 * i);
        quoteValues[QStringLiteral("매수수량%1").arg(i)] = QString::number(20 * i);
    }
    // The sum of the five sell quantities, 10 + 20 + 30 + 40 + 50. The other totals and the order
    // counts are left out and so arrive blank.
    quoteValues[QStringLiteral("총매도수량")] = QStringLiteral("150");
    ReadmeReply quote(quoteFields, {});
    deliver(QStringLiteral("HQUOTE"), quote.Receive(quoteValues));
    const auto& rows = ladder.Core().fHogaList;
    // The getters count from 0 while the field names count from 1, so GetBuyQty(4) is the fifth
    // buy quantity, 20 * 5 = 100. Prices are compared exactly, so a row must hold the same double
    // as 300.10, not one a rounding error away.
    expect(data.GetSellHoga(0) == 300.10 && data.GetBuyQty(4) == 100 && data.TotSellQty == 150 &&
               std::find(rows.begin(), rows.end(), 300.10) != rows.end(),
           "the quote's fields did not reach the ladder's rows");

    ReadmeReply price({QStringLiteral("현재가"), QStringLiteral("시가"), QStringLiteral("고가"),
                       QStringLiteral("저가")},
                      {});
    deliver(QStringLiteral("HPRICE"), price.Receive({{QStringLiteral("현재가"), QStringLiteral("300.05")},
                                                     {QStringLiteral("시가"), QStringLiteral("299.50")},
                                                     {QStringLiteral("고가"), QStringLiteral("301.00")},
                                                     {QStringLiteral("저가"), QStringLiteral("299.00")}}));
    expect(data.CurrPrice == 300.05 && data.OpenPrice == 299.50 && data.HighPrice == 301.0,
           "the price's fields did not reach the ladder");

    // With no single fields the record is the count followed by the rows: 4 + 2 * 5 * 12 = 124
    // bytes for the two orders below.
    ReadmeReply orders({}, {QStringLiteral("종목코드"), QStringLiteral("주문번호"), QStringLiteral("매매구분"),
                            QStringLiteral("주문가격"), QStringLiteral("미체결수량")});
    deliver(QStringLiteral("HORDERS"),
            orders.Receive({}, {{{QStringLiteral("종목코드"), QStringLiteral("101W9000")},
                                 {QStringLiteral("주문번호"), QStringLiteral("17")},
                                 {QStringLiteral("매매구분"), QStringLiteral("매수")},
                                 {QStringLiteral("주문가격"), QStringLiteral("299.90")},
                                 {QStringLiteral("미체결수량"), QStringLiteral("3")}},
                                {{QStringLiteral("종목코드"), QStringLiteral("201W9250")},
                                 {QStringLiteral("주문번호"), QStringLiteral("18")},
                                 {QStringLiteral("매매구분"), QStringLiteral("매도")},
                                 {QStringLiteral("주문가격"), QStringLiteral("1.25")},
                                 {QStringLiteral("미체결수량"), QStringLiteral("1")}}}));
    // Two orders were sent, one of them for another code, so a size of 1 shows that the other was
    // dropped. The size is tested first, which keeps MatchList[0] from being read on an empty
    // list.
    expect(data.MatchList.size() == 1 && data.MatchList[0]->OrderNo == 17 && data.MatchList[0]->SellBuy == 2 &&
               data.MatchList[0]->NoMathQty == 3,
           "the open orders of the ladder's code did not reach it alone");

    TKivoCodeComboBox box;
    FeedCodeBox(box, folder);
    // Calling the handler stands in for a user's pick. It has to come before the file is opened,
    // since the check expects the picked code and name, joined by a semicolon, at the very start
    // of the history.
    box.OnSelectCode(&box, QStringLiteral("101W9000"), QStringLiteral("F 202409"));
    QFile history(folder + QStringLiteral("/K200.HIS"));
    expect(history.open(QIODevice::ReadOnly) && history.readAll().startsWith("101W9000;F 202409"),
           "a picked code did not go into the history file");
}
