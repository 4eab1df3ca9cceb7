// Appended to the README's block of "Order ladders and code boxes": a ladder
// and a code box set up through those functions.

#include <QFile>

#include <functional>

void ReadmeControlSteps(const QString& folder, const std::function<void(bool, const char*)>& expect)
{
    TKivoSpeed2OrderGrid ladder;
    TKivoTRMgr tr;
    FeedLadder(ladder, tr, QStringLiteral("101W9000"));
    expect(ladder.HogaCount() == 20 && ladder.Code() == QStringLiteral("101W9000") && ladder.OnOrderNew &&
               ladder.OnStopNew && tr.OnRecvData,
           "the ladder was not set up");

    TKivoCodeComboBox box;
    FeedCodeBox(box, folder);
    box.OnSelectCode(&box, QStringLiteral("101W9000"), QStringLiteral("F 202409"));
    QFile history(folder + QStringLiteral("/K200.HIS"));
    expect(history.open(QIODevice::ReadOnly) && history.readAll().startsWith("101W9000;F 202409"),
           "a picked code did not go into the history file");
}
