#pragma once
// A host-like setting for the manager tests: the definition files in a
// temporary folder, a form with a transaction manager and a communication
// manager bound to the complete test library, and a stand-in for the
// communication process's main window.

#include "net/UKivoComMgr.h"
#include "net/UKivoTRMgr.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Messages.h"
#include "tests/net/support_HxFake.h"
#include "tests/platform/win32/support_MsgEnv.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kivo::test {

// 4-byte little-endian integer.
QByteArray Le32(std::int32_t v);

// What OnRecvData reported.
struct RecvRecord {
    TTRItem* item = nullptr;
    QString trid;
    int svcType = 0;
    int state = 0;
    QString msg;
};

class ComRoadTest : public MessageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A communication manager on the complete test library, initialised.
    std::unique_ptr<TKivoComMgr> NewComMgr(QObject* owner = nullptr);
    // A form with a transaction manager (TRPath = the definition folder) and a
    // communication manager, wired together; OnRecvData lands in recv.
    void MakeHost();

    HxFake fake;
    std::unique_ptr<QTemporaryDir> defs;
    std::unique_ptr<MessageWindow> com;   // "QZCOM": the communication process
    std::unique_ptr<TForm> form;
    TKivoComMgr* comMgr = nullptr;         // owned by the form
    TKivoTRMgr* trMgr = nullptr;           // owned by the form
    QList<RecvRecord> recv;
};

}  // namespace kivo::test
