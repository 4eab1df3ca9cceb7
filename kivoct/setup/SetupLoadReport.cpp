/*
 * Collects load problems through a per-thread chain of open reports: a new report goes in front of
 * the one open before it and puts that one back when it ends. Reports must therefore end in the
 * reverse order of their creation.
 */
#include "kivoct/setup/SetupLoadReport.h"

#include <QDebug>

namespace kivo {
namespace {

// The problems a report keeps in full; the rest are counted.
constexpr int kFirstProblems = 8;

thread_local TSetupLoadReport* gOpenReport = nullptr;

}  // namespace

TSetupLoadReport::TSetupLoadReport() : FOuter(gOpenReport)
{
    gOpenReport = this;
}

TSetupLoadReport::~TSetupLoadReport()
{
    gOpenReport = FOuter;
}

void TSetupLoadReport::Add(const QString& Problem)
{
    // Dropped problems are counted too: of 10, the first 8 are kept and Text ends in "; and 2
    // more".
    if (FCount++ < kFirstProblems)
        FFirst << Problem;
}

QString TSetupLoadReport::Text() const
{
    QString text = FFirst.join(QStringLiteral("; "));
    if (FCount > FFirst.size())
        text += QStringLiteral("; and %1 more").arg(FCount - FFirst.size());
    return text;
}

void TSetupLoadReport::Note(const QString& Problem)
{
    qWarning().noquote() << "setup file:" << Problem;
    if (gOpenReport)
        gOpenReport->Add(Problem);
}

}  // namespace kivo
