#pragma once
// kivoct/setup/: the setup model (parameters, plots, base lines, trade
// settings, items), this catalogue with its class registry, the chart's
// properties and pane layout, and the INF helpers; it uses kivoct/util/.
//
// The setup catalogue: everything the chart can show. 99 indicator and signal
// classes in a fixed order (CatalogueOrder), each described by a setup item
// that the class fills itself; a master list of indicators and one of signals
// (period 0) and a copy of both for each of seven period slots (1 day, 2 week,
// 3 month, 4 year, 5 minute, 6 tick, 7 a slot without a period kind), built
// by registering every class again with that period so that each period
// carries its own defaults. The chart's pane layout copies items from the
// group of its period, the chart finds items by type and name, the strategy
// dialog edits them. The whole catalogue loads from and saves to one INF file
// (default "기본설정.INF" in the current folder). User-interface thread only.
//
// Classes come from the class registry (UKivoFunctionClass.h): a name of the
// order with no registered class is left out until its class is registered.
// Items of the catalogue are templates; the chart shows copies of them.
//
//   TKivoChartSetup setup;
//   TSetupChartGroup* days = setup.GetSetupGroup(1);
//   TSetupChartItem* ma = days->Find(ctChart, "MA");
//   QString why;
//   setup.Load(dir + "/setup.INF", &why);  // false: why says what was wrong
//   setup.Save(dir + "/chart.INF", &why);  // false (and the old file whole) on failure

#include "kivoct/setup/SetupFileGuard.h"
#include "kivoct/util/UKivoChartDef.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

namespace kivo {

class TCustomIniFile;
class TFunctionClassRegistry;
class TKivoChartSetup;
class TSetupChartItem;
class TSetupChartItems;

// One row of the catalogue's order: the class and what its RegClass sets.
struct TCatalogueEntry {
    const char16_t* ClassName;
    const char16_t* Strategy;
    const char16_t* Section;
    TChartType ChartType;
    TBandType BandType;
    bool Single;
    bool SingleLegend;
    int Multiplier;  // 0 where the registration sets none
};

inline constexpr int CatalogueClassCount = 99;
extern const std::array<TCatalogueEntry, CatalogueClassCount> CatalogueOrder;

// The items of one period slot: an indicator list named "CHART" and a signal
// list named "SIGNAL".
class TSetupChartGroup : public QObject {
    Q_OBJECT
public:
    TSetupChartGroup(TKivoChartSetup* AOwner, int Period);
    ~TSetupChartGroup() override;

    TKivoChartSetup* Owner() const { return FOwner; }
    int Period() const { return FPeriod; }
    TSetupChartItems* ChartSetup() const { return FChartSetup; }
    TSetupChartItems* SignalSetup() const { return FSignalSetup; }
    TSetupChartItems* List(TChartType ChartType) const;

    // A copy of Item in the list of its type; the copy.
    TSetupChartItem* Add(const TSetupChartItem* Item);
    // First item of exactly that strategy in the list of that type; nullptr when none.
    TSetupChartItem* Find(TChartType ChartType, const QString& Strategy) const;
    // The indicator list, then the signal list.
    void Load(TCustomIniFile& Inf);
    void Save(TCustomIniFile& Inf) const;

private:
    TKivoChartSetup* FOwner;
    int FPeriod;
    TSetupChartItems* FChartSetup;   // owned
    TSetupChartItems* FSignalSetup;  // owned
};

class TKivoChartSetup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path WRITE SetPath)
    Q_PROPERTY(QString MasterFile READ MasterFile WRITE SetMasterFile)
    Q_PROPERTY(QString SetupFile READ SetupFile WRITE SetSetupFile)
public:
    static constexpr int GroupCount = 7;

    // Builds the whole catalogue from the classes of Registry (the package's
    // registry when nullptr).
    explicit TKivoChartSetup(QObject* AOwner = nullptr, TFunctionClassRegistry* Registry = nullptr);
    ~TKivoChartSetup() override;

    // "기본설정.INF" in the current folder.
    static QString DefaultFileName();

    const QString& Path() const { return FPath; }
    // Also sets it on both master lists.
    void SetPath(const QString& Value);
    const QString& MasterFile() const { return FMasterFile; }
    void SetMasterFile(const QString& Value) { FMasterFile = Value; }
    const QString& SetupFile() const { return FSetupFile; }
    void SetSetupFile(const QString& Value) { FSetupFile = Value; }
    QObject* Parent() const { return FOwner; }
    void SetParent(QObject* Value) { FOwner = Value; }
    TFunctionClassRegistry& ClassRegistry() const { return *FRegistry; }

    TSetupChartItems* ChartSetup() const { return FChartSetup; }
    TSetupChartItems* SignalSetup() const { return FSignalSetup; }

    // Appends the registered classes of CatalogueOrder to the master lists.
    void Registry();
    // The group of slot 1 ... 7; nullptr for any other.
    TSetupChartGroup* GetSetupGroup(int Period) const;
    // A copy of Item in the list of its type of every group.
    void AddGroup(const TSetupChartItem* Item);
    // Every item of that strategy, from the master list of that type and from
    // that type's list in each group.
    void Delete(TChartType ChartType, const QString& Strategy);
    // Empties both master lists (the groups keep their items).
    void Clear();
    // Reads the whole file and loads every group (slot 1 first). A missing
    // file changes nothing (true). A file that does not load whole
    // (unreadable, cut short, an entry or value that could not be taken)
    // gives what could be read, false, a log line and what was wrong added
    // to Error (true leaves Error as it was); it is kept aside before any
    // save can write over it (SetupFileGuard.h). An entry without a strategy
    // is never added.
    bool Load(const QString& sFileName = QString(), QString* Error = nullptr);
    // Writes every group into a fresh file image and replaces the file only
    // once the new one is complete. False (old file whole, a log line, Error)
    // on failure, or for a file that did not load whole and could not be
    // kept aside; what was wrong is added to Error (true leaves it as it was).
    bool Save(const QString& sFileName = QString(), QString* Error = nullptr) const;

private:
    QString FPath;
    std::vector<TSetupChartGroup*> FItems;  // owned, slot 1 first
    QObject* FOwner = nullptr;
    QString FMasterFile, FSetupFile;
    TSetupChartItems* FChartSetup;   // owned
    TSetupChartItems* FSignalSetup;  // owned
    TSetupFileGuard FFiles;
    TFunctionClassRegistry* FRegistry;
};

}  // namespace kivo
