/*
 * Holds ten buy and ten sell levels as separately named members, with prices behind getter and
 * setter pairs and quantities as public fields. Setters store the value as given and nothing links
 * one member to another, so whoever fills the record keeps each price and its quantity in step.
 * There is no index access; code that walks the levels has to name each one.
 */
#pragma once
// A ten-level price and quantity record with published properties, kept for
// hosts that pass quotes around in this shape; no ladder reads it. Plain data,
// any thread that owns it.

namespace kivo::ladder {

// The private prices keep this from being an aggregate, so it cannot be filled from a brace list
// of levels. The implicit copy duplicates all forty values, and a copy shares nothing with its
// source.
class TSpeedHoga {
public:
    double BuyHoga0() const { return FBuyHoga0; }
    // No range or ordering check takes place here or in the other price setters: zero, negative
    // and out-of-sequence prices are kept unchanged.
    void SetBuyHoga0(double Value) { FBuyHoga0 = Value; }
    double BuyHoga1() const { return FBuyHoga1; }
    void SetBuyHoga1(double Value) { FBuyHoga1 = Value; }
    double BuyHoga2() const { return FBuyHoga2; }
    void SetBuyHoga2(double Value) { FBuyHoga2 = Value; }
    double BuyHoga3() const { return FBuyHoga3; }
    void SetBuyHoga3(double Value) { FBuyHoga3 = Value; }
    double BuyHoga4() const { return FBuyHoga4; }
    void SetBuyHoga4(double Value) { FBuyHoga4 = Value; }
    double BuyHoga5() const { return FBuyHoga5; }
    void SetBuyHoga5(double Value) { FBuyHoga5 = Value; }
    double BuyHoga6() const { return FBuyHoga6; }
    void SetBuyHoga6(double Value) { FBuyHoga6 = Value; }
    double BuyHoga7() const { return FBuyHoga7; }
    void SetBuyHoga7(double Value) { FBuyHoga7 = Value; }
    double BuyHoga8() const { return FBuyHoga8; }
    void SetBuyHoga8(double Value) { FBuyHoga8 = Value; }
    double BuyHoga9() const { return FBuyHoga9; }
    void SetBuyHoga9(double Value) { FBuyHoga9 = Value; }
    double SellHoga0() const { return FSellHoga0; }
    void SetSellHoga0(double Value) { FSellHoga0 = Value; }
    double SellHoga1() const { return FSellHoga1; }
    void SetSellHoga1(double Value) { FSellHoga1 = Value; }
    double SellHoga2() const { return FSellHoga2; }
    void SetSellHoga2(double Value) { FSellHoga2 = Value; }
    double SellHoga3() const { return FSellHoga3; }
    void SetSellHoga3(double Value) { FSellHoga3 = Value; }
    double SellHoga4() const { return FSellHoga4; }
    void SetSellHoga4(double Value) { FSellHoga4 = Value; }
    double SellHoga5() const { return FSellHoga5; }
    void SetSellHoga5(double Value) { FSellHoga5 = Value; }
    double SellHoga6() const { return FSellHoga6; }
    void SetSellHoga6(double Value) { FSellHoga6 = Value; }
    double SellHoga7() const { return FSellHoga7; }
    void SetSellHoga7(double Value) { FSellHoga7 = Value; }
    double SellHoga8() const { return FSellHoga8; }
    void SetSellHoga8(double Value) { FSellHoga8 = Value; }
    double SellHoga9() const { return FSellHoga9; }
    void SetSellHoga9(double Value) { FSellHoga9 = Value; }
    // The digit pairs a quantity with the price of the same side and digit; changing one leaves
    // the other as it was.
    int BuyQty0 = 0;
    int BuyQty1 = 0;
    int BuyQty2 = 0;
    int BuyQty3 = 0;
    int BuyQty4 = 0;
    int BuyQty5 = 0;
    int BuyQty6 = 0;
    int BuyQty7 = 0;
    int BuyQty8 = 0;
    int BuyQty9 = 0;
    int SellQty0 = 0;
    int SellQty1 = 0;
    int SellQty2 = 0;
    int SellQty3 = 0;
    int SellQty4 = 0;
    int SellQty5 = 0;
    int SellQty6 = 0;
    int SellQty7 = 0;
    int SellQty8 = 0;
    int SellQty9 = 0;

private:
    // The initialisers make a default-constructed record all zeros, so a reader cannot tell a
    // level that was never set from one set to zero.
    double FBuyHoga0 = 0.0;
    double FBuyHoga1 = 0.0;
    double FBuyHoga2 = 0.0;
    double FBuyHoga3 = 0.0;
    double FBuyHoga4 = 0.0;
    double FBuyHoga5 = 0.0;
    double FBuyHoga6 = 0.0;
    double FBuyHoga7 = 0.0;
    double FBuyHoga8 = 0.0;
    double FBuyHoga9 = 0.0;
    double FSellHoga0 = 0.0;
    double FSellHoga1 = 0.0;
    double FSellHoga2 = 0.0;
    double FSellHoga3 = 0.0;
    double FSellHoga4 = 0.0;
    double FSellHoga5 = 0.0;
    double FSellHoga6 = 0.0;
    double FSellHoga7 = 0.0;
    double FSellHoga8 = 0.0;
    double FSellHoga9 = 0.0;
};

}  // namespace kivo::ladder
