#pragma once
// The value of a setup parameter or plot setting: a variant together with the
// variant type code it was given, because the code decides how the value is
// read from and written to the INF files (UKivoSetupObject):
//   3 integer, 5 double, 11 boolean, 256 text; any other code (a byte-, word- or
//   currency-sized value, for instance) reads and writes as a double (a plot's
//   settings excepted: they read as whole numbers).
// An integer given to the constructor takes the code of a literal constant of
// its size (0..255 a byte, 17; 256..65535 a word, 18; -128..-1 16; -32768..-129
// 2; else 3), as the registrations' constants always did; Integer() gives 3.
// Conversions follow the variant rules of the original platform: a boolean
// true is -1 as a number and "True" as text, a double becomes an integer
// rounded half to even, text converts when it reads as a number. Value type,
// any thread.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>

namespace kivo {

class TSetupValue {
public:
    enum TypeCode : int {
        varEmpty = 0,
        varNull = 1,
        varSmallint = 2,
        varInteger = 3,
        varSingle = 4,
        varDouble = 5,
        varCurrency = 6,
        varBoolean = 11,
        varShortInt = 16,
        varByte = 17,
        varWord = 18,
        varLongWord = 19,
        varInt64 = 20,
        varString = 256,
    };

    TSetupValue() = default;  // empty (unassigned)
    TSetupValue(int Value);
    TSetupValue(long Value);
    TSetupValue(long long Value);
    TSetupValue(unsigned Value);
    TSetupValue(unsigned long Value);
    TSetupValue(unsigned long long Value);
    TSetupValue(double Value);
    TSetupValue(bool Value);
    TSetupValue(const QString& Value);
    TSetupValue(const char* Utf8);
    TSetupValue(const char16_t* Value);

    static TSetupValue Null();
    static TSetupValue Integer(int Value);
    // A number under an explicit code (a currency value: varCurrency).
    static TSetupValue OfType(int Code, double Value);

    int Type() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    // Integer-like codes (2, 3, 16-20).
    bool IsOrdinal() const;
    const QVariant& Variant() const { return FValue; }

    // ok (when given) is false when the value does not convert; the result is then 0/false/"".
    bool ToBoolean(bool* ok = nullptr) const;
    int ToInteger(bool* ok = nullptr) const;
    double ToDouble(bool* ok = nullptr) const;
    QString ToString(bool* ok = nullptr) const;

    // Same code and same value.
    bool operator==(const TSetupValue& Other) const;
    bool operator!=(const TSetupValue& Other) const { return !(*this == Other); }

private:
    int FType = varEmpty;
    QVariant FValue;
};

// The shortest general text of a double as the platform wrote it: 15
// significant digits, '.' as separator, exponent as "1E-5" or "1E20".
QString FloatToStr(double Value);
// Integer text: optional sign and decimal digits, or '$' / "0x" and hex digits
// (filling up to 32 bits); blanks around are allowed.
bool TextToInteger(QStringView Text, int& Value);
// Floating text with '.' as separator (and an optional exponent); blanks around allowed.
bool TextToFloat(QStringView Text, double& Value);

}  // namespace kivo
