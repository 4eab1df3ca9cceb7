#pragma once
// What a load of a chart setup file (the chart's layout or the catalogue)
// could not take whole. The load opens a report for as long as it reads; the
// typed reads (SetupIni.h) and the setup objects note in it what they left
// out or kept at its value, and each note goes to the log as well. The load
// then hands the report to its file guard (SetupFileGuard.h), which tells the
// host. Reports nest: the newest open one collects. User-interface thread.
//
//   TSetupLoadReport report;
//   ... TSetupLoadReport::Note("[BAND1_0_2] missing");
//   if (!report.Whole()) ... report.Text();

#include <QString>
#include <QStringList>

namespace kivo {

class TSetupLoadReport {
public:
    TSetupLoadReport();
    ~TSetupLoadReport();
    TSetupLoadReport(const TSetupLoadReport&) = delete;
    TSetupLoadReport& operator=(const TSetupLoadReport&) = delete;

    bool Whole() const { return FCount == 0; }
    void Add(const QString& Problem);
    // The first problems, "; "-separated, and how many more there were.
    QString Text() const;
    // Logs Problem and adds it to the open report, when there is one.
    static void Note(const QString& Problem);

private:
    QStringList FFirst;
    int FCount = 0;
    TSetupLoadReport* FOuter;
};

}  // namespace kivo
