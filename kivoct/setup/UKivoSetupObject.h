#pragma once
// The three named collections of a setup item: parameters (TSetupChartVars),
// plots with their display settings (TSetupChartPlots) and base lines
// (TSetupChartBaseLines). Indicator classes fill them when the catalogue
// registers them, the setup dialogs edit them, the setup items load and save
// them in the chart's INF files, the script object reads them while an
// indicator runs. User-interface thread only.
//
// Names are found ignoring the case of a-z only (Korean names compare exactly).
// INF layout, in the section the caller names: every parameter under its own
// name; six keys per base line N (N_BASE_VISIBLE, N_BASE_VALUE, N_BASE_COLOR,
// N_BASE_INVERT_COLOR, N_BASE_STYLE, N_BASE_WIDTH); a plot's legend keys
// (LTSTRATEGY, LTTITLE, LTMODE, LTVALUE, LTCOLORVALUE) and settings in its
// own section. Booleans 1/0, integers decimal, floats in the shortest text;
// a plot's numeric settings read as whole numbers, whatever their type code.
// A missing key keeps the current value (a boolean parameter becomes false); a
// value that does not convert keeps the current value and logs a line.
//
//   TSetupChartPlots plots;
//   TSetupChartPlot* p = plots.AddPlot("MA", "LINE");      // default settings of a line
//   plots.SetPlotVar("MA", "COLOR", 0xFF0000);             // true
//   plots.SetPlotVar("MA", "COLOR_UP2", 1);                // false: no such setting

#include "kivoct/util/SetupValue.h"
#include "kivoct/util/UKivoChartDef.h"
#include "platform/vcl/Collection.h"
#include "platform/vcl/Colors.h"

#include <QString>

#include <memory>

namespace kivo {

class TCustomIniFile;

// A named collection item that loads and saves itself in an INI section.
class TSetupChartObject : public TCollectionItem {
    Q_OBJECT
public:
    explicit TSetupChartObject(TCollection* AOwner = nullptr);

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    bool Assign(const QObject* Source) override;
    virtual void Load(TCustomIniFile& Inf, const QString& Section);
    virtual void Save(TCustomIniFile& Inf, const QString& Section) const;

protected:
    QString FName;
};

class TSetupChartObjects : public TCollection {
    Q_OBJECT
public:
    explicit TSetupChartObjects(QObject* AOwner = nullptr);

    TSetupChartObject* Add();
    TSetupChartObject* Items(int Index) const;
    // Takes Source's items: an item of the same name takes its copy in place
    // (plots and legends that point to it keep pointing to what they show);
    // the others are made new or freed; the order becomes Source's.
    bool Assign(const QObject* Source) override;
    // First item whose name matches with a-z taken as upper case; nullptr when none.
    TSetupChartObject* Find(QStringView Name) const;
    // Frees the item Find returns.
    void Remove(QStringView Name);
    void Load(TCustomIniFile& Inf, const QString& Section);
    void Save(TCustomIniFile& Inf, const QString& Section) const;
};

// ---- parameters

class TSetupChartVar : public TSetupChartObject {
    Q_OBJECT
public:
    explicit TSetupChartVar(TCollection* AOwner = nullptr);

    const TSetupValue& Value() const { return FValue; }
    TSetupValue GetValue() const { return FValue; }
    // Value and its type; a null default takes the value as well.
    void SetValue(const TSetupValue& Value);
    const TSetupValue& DefaultValue() const { return FDefault; }
    // A null value takes the default as well.
    void SetDefault(const TSetupValue& Value);
    // 3 integer, 5 double, 11 boolean, 256 text; others read and write as a double.
    int ValueType() const { return FValueType; }

    bool AsBoolean() const { return FValue.ToBoolean(); }
    int AsInteger() const { return FValue.ToInteger(); }
    double AsDouble() const { return FValue.ToDouble(); }
    QString AsString() const { return FValue.ToString(); }
    void SetVarBln(bool Value);
    void SetVarInt(int Value);
    void SetVarDbl(double Value);
    void SetVarStr(const QString& Value);

    // False for a parameter registered with a whole number of 0 or more (a
    // period, a count, a 0/1 switch), whose file value then takes no '-'; true
    // for any other (a double, a boolean, which the catalogue writes as -1, a
    // number below 0, or one without a default).
    bool MayBeNegative() const;
    // True for a parameter registered with a whole number (a period, a count),
    // whose file value then takes no point and no exponent and no more than an
    // int holds, and is written as the whole number the indicators read (a 2.5
    // set in code as 2); false for one registered with decimals, a boolean or
    // a text.
    bool WholeNumber() const;

    double Min() const { return FMin; }
    void SetMin(double Value) { FMin = Value; }
    double Max() const { return FMax; }
    void SetMax(double Value) { FMax = Value; }

    bool Assign(const QObject* Source) override;
    void Load(TCustomIniFile& Inf, const QString& Section) override;
    void Save(TCustomIniFile& Inf, const QString& Section) const override;

private:
    TSetupValue FValue;
    double FMin = 0;
    double FMax = 0;
    int FValueType = TSetupValue::varDouble;
    TSetupValue FDefault;
};

class TSetupChartVars : public TSetupChartObjects {
    Q_OBJECT
public:
    explicit TSetupChartVars(QObject* AOwner = nullptr);
    ~TSetupChartVars() override;

    TSetupChartVar* Items(int Index) const;
    TSetupChartVar* Find(QStringView Name) const;
    // Find, or the stand-by parameter (never nullptr; not in the collection).
    TSetupChartVar* Field(QStringView Name) const;
    // Finds or appends the parameter, then SetValue (the default is left alone).
    TSetupChartVar* AddVar(const QString& Name, const TSetupValue& Value);
    // Finds or appends the parameter, then SetVarDbl.
    TSetupChartVar* AddDouble(const QString& Name, double Value);

protected:
    TCollectionItem* NewItem() override;

private:
    std::unique_ptr<TSetupChartVar> FTemp;
};

// ---- plots

class TSetupChartPlot : public TSetupChartObject {
    Q_OBJECT
public:
    explicit TSetupChartPlot(TCollection* AOwner = nullptr);
    ~TSetupChartPlot() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    int Period() const { return FPeriod; }
    void SetPeriod(int Value) { FPeriod = Value; }
    const QString& SeriesName() const { return FSeriesName; }
    // Stores the kind word and re-creates the kind's default settings.
    void SetSeriesName(const QString& Value);
    TLegendType LegendType() const { return FLegendType; }
    void SetLegendType(TLegendType Value) { FLegendType = Value; }
    TSeriesClass SeriesClass() const { return FSeriesClass; }
    void SetSeriesClass(TSeriesClass Value) { FSeriesClass = Value; }
    TFunctionClass FunctionClass() const { return FFunctionClass; }
    void SetFunctionClass(TFunctionClass Value) { FFunctionClass = Value; }
    TSetupChartVars* PlotVars() const { return FPlotVars; }

    bool Assign(const QObject* Source) override;
    void Load(TCustomIniFile& Inf, const QString& Section) override;
    void Save(TCustomIniFile& Inf, const QString& Section) const override;

private:
    bool FActive = false;
    int FPeriod = 1;
    QString FSeriesName;
    TLegendType FLegendType = ltTitle;
    TSeriesClass FSeriesClass = nullptr;
    TFunctionClass FFunctionClass = nullptr;
    TSetupChartVars* FPlotVars;  // owned (child)
};

class TSetupChartPlots : public TSetupChartObjects {
    Q_OBJECT
public:
    explicit TSetupChartPlots(QObject* AOwner = nullptr);

    TSetupChartPlot* Items(int Index) const;
    TSetupChartPlot* GetItem(int Index) const { return Items(Index); }
    // Copies Value into the plot at Index (ignored outside the collection).
    void SetItem(int Index, const TSetupChartPlot* Value);
    TSetupChartPlot* Find(QStringView Name) const;
    // Appends a plot (no check for the name) with the kind's settings and period 1.
    TSetupChartPlot* AddPlot(const QString& Name, const QString& SeriesName);
    // The setting as an integer; 0 when the plot or the setting is missing.
    int GetPlotVarInt(QStringView Name, QStringView VarName) const;
    // Sets an existing setting of an existing plot; false (nothing changed) otherwise.
    bool SetPlotVar(QStringView Name, QStringView VarName, const TSetupValue& Value);

protected:
    TCollectionItem* NewItem() override;
};

// ---- base lines

class TSetupChartBaseLine : public TSetupChartObject {
    Q_OBJECT
public:
    explicit TSetupChartBaseLine(TCollection* AOwner = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TColor InvertColor() const { return FInvertColor; }
    void SetInvertColor(TColor Value) { FInvertColor = Value; }
    bool Blink() const { return FBlink; }
    void SetBlink(bool Value) { FBlink = Value; }
    double Value() const { return FValue; }
    // Level and user level.
    void SetValue(double Value);
    double UserValue() const { return FUserValue; }
    int Style() const { return FStyle; }
    void SetStyle(int Value) { FStyle = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    bool ValueVisible() const { return FValueVisible; }
    void SetValueVisible(bool Value) { FValueVisible = Value; }

    bool Assign(const QObject* Source) override;
    void Load(TCustomIniFile& Inf, const QString& Section) override;
    void Save(TCustomIniFile& Inf, const QString& Section) const override;

private:
    TColor FColor = 0;
    TColor FInvertColor = 0;
    bool FBlink = false;
    double FValue = 0;
    double FUserValue = 0;
    int FStyle = 0;
    int FWidth = 0;
    bool FValueVisible = false;
};

class TSetupChartBaseLines : public TSetupChartObjects {
    Q_OBJECT
public:
    explicit TSetupChartBaseLines(QObject* AOwner = nullptr);

    TSetupChartBaseLine* Items(int Index) const;
    TSetupChartBaseLine* GetItem(int Index) const { return Items(Index); }
    void SetItem(int Index, const TSetupChartBaseLine* Value);
    TSetupChartBaseLine* Find(QStringView Name) const;
    // Appends a base line (no check for the name) at that level.
    TSetupChartBaseLine* AddBaseLine(double Value, const QString& Name);

protected:
    TCollectionItem* NewItem() override;
};

}  // namespace kivo
