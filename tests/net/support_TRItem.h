#pragma once
// Helpers for the transaction item tests: a stand-in transaction manager and
// an item built from definition lines.

#include "net/UKivoTRItem.h"
#include "net/UKivoTRParser.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace kivo::test {

class FakeTRMgr : public TTRItemManager {
public:
    QObject* TargetWindow() const override { return window; }
    QObject* TargetCompoent() const override { return component; }
    bool UseTrim() const override { return trim; }
    const TTRParser* TRParser() const override { return &parser; }

    QObject* window = nullptr;
    QObject* component = nullptr;
    bool trim = false;
    TTRParser parser;
};

// An item built from the body lines of one block "BEGIN_MAP, T.A" .. "END_MAP".
std::unique_ptr<TTRItem> MakeItem(const QStringList& body, TTRItemManager* mgr = nullptr);

// Bytes from a hex text such as "41 42 0c00"; blanks are ignored.
QByteArray Hex(const char* text);

}  // namespace kivo::test
