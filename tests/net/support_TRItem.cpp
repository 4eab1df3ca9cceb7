/*
 * Builds a transaction item by wrapping body lines in a T.A block, parsing them and initialising
 * the item from the parser; also turns spaced hex text into bytes.
 */
#include "tests/net/support_TRItem.h"

namespace kivo::test {

std::unique_ptr<TTRItem> MakeItem(const QStringList& body, TTRItemManager* mgr)
{
    TTRParser parser;
    QStringList lines{"BEGIN_MAP, T.A"};
    lines += body;
    lines += "END_MAP";
    parser.SetSource(lines);
    parser.Parse("T.A");
    auto item = std::make_unique<TTRItem>();
    item->TRMgr = mgr;
    item->Initialize(parser);
    return item;
}

QByteArray Hex(const char* text)
{
    QByteArray compact = QByteArray(text).replace(' ', "");
    return QByteArray::fromHex(compact);
}

}  // namespace kivo::test
