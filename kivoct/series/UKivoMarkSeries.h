#pragma once
// kivoct/series/: the chart's own series (lines, candles, shapes, hexagons,
// waves), its mark series and the colour line; it stands on the chart layer
// and kivoct/util/.
//
// Common ground of the two mark series of the chart: the price pane's signal
// series (UKivoSignalSeries) and a function's own sell/buy series
// (UKivoSellBuySeries). Both keep, for every bar that has marks, one list of
// marks (pictures with optional texts) and draw them above or below a level:
// buy-side marks (sides 2 and 4) below it, the other sides above, each
// picture stacked away from the one before, all inside the rows and columns
// the canvas lets them draw in (a stack longer than its room comes closer
// together; pictures and words by the pane's sides move in). This unit holds
// the pictures and their recolouring, the placement geometry, the bold
// 10-point texts, the repaint timer, and the side table that ties a chart
// point to its list (the layer's points hold numbers, not objects).
//
// A point carries its list by an id in the extra value list "MarkList"; 0 (any
// point added otherwise, such as a plain AddValue point) means no list, so a
// number is never read as a list. User-interface thread only.

#include "platform/chart/ChartImagePointSeries.h"

#include <QImage>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QTimer;

namespace kivo {

class ChartFunction;
class TMarkList;

// The pictures of the marks, in the order of their resources.
enum TMarkPicture : int {
    mpBuy1, mpBuy2, mpBuy3,
    mpSell1, mpSell2, mpSell3,
    mpLossCut, mpApple, mpInsurance,
    mpSmile1, mpSmile2, mpSmile3,
    mpBigSmile1, mpBigSmile2, mpBigSmile3,
    mpCount
};

// One mark: the side (1 sell, 2 buy, 3 to 7 other kinds; 2 and 4 sit below),
// the image index, its text and the screen position of that text.
class TMarkInfo {
public:
    virtual ~TMarkInfo() = default;
    TMarkList* List = nullptr;
    const ChartFunction* Func = nullptr;  // identity only, never followed
    int SellBuy = 0;
    int Image = 0;
    QString Mark;
    int Pos = 0;
};

// How far the marks of one stack reach past the screen row of Value, in
// pixels: Above toward the top of the screen, Below toward its bottom.
struct TMarkReach {
    double Value = 0.0;
    int Above = 0;
    int Below = 0;
};

// Widens [Min, Max] so that every reach stays inside the Pixels rows that an
// axis showing [Min, Max] gives its values (maximum at the top unless
// Inverted). The marks take at most two fifths of the rows, shared between
// the two ends by what each needs, so the values keep three fifths; a
// stack that gets fewer rows than it needs is drawn closer together. A Min
// at or above zero stays so. Nothing changes while Min is not below Max or
// Pixels is not positive.
void FitMarkReach(const std::vector<TMarkReach>& Reach, int Pixels, bool Inverted, double& Min, double& Max);

// The marks of one bar in the order they were added; owns them.
class TMarkList {
public:
    virtual ~TMarkList() = default;
    int Count() const { return int(FItems.size()); }
    // nullptr outside the list.
    TMarkInfo* Item(int Index) const;
    // Replaces the mark at Index (inside the list only) and takes it.
    void SetItem(int Index, std::unique_ptr<TMarkInfo> Info);
    void Clear() { FItems.clear(); }
    // Removes every mark of that function.
    void ClearFunc(const ChartFunction* Func);

protected:
    TMarkInfo* Append(std::unique_ptr<TMarkInfo> Info);
    template <class Pred>
    void RemoveIf(Pred P)
    {
        std::vector<std::unique_ptr<TMarkInfo>> kept;
        kept.reserve(FItems.size());
        for (auto& m : FItems) {
            if (!P(*m)) kept.push_back(std::move(m));
        }
        FItems.swap(kept);
    }
    std::vector<std::unique_ptr<TMarkInfo>> FItems;
};

class TMarkSeries : public ChartImagePointSeries {
public:
    explicit TMarkSeries(QObject* AOwner = nullptr);
    ~TMarkSeries() override;

    // Resource name of a picture slot.
    static QString PictureName(TMarkPicture Slot);
    // The picture a mark of that side and image shows.
    virtual TMarkPicture PictureOf(int SellBuy, int Image) const = 0;
    const QImage& Picture(TMarkPicture Slot) const { return FPictures[Slot]; }
    // Replaces a picture (a copy is kept).
    void SetPicture(TMarkPicture Slot, const QImage& Image);

    const QImage& Buy1Image() const { return FPictures[mpBuy1]; }
    void SetBuy1Image(const QImage& Image) { SetPicture(mpBuy1, Image); }
    const QImage& Sell1Image() const { return FPictures[mpSell1]; }
    void SetSell1Image(const QImage& Image) { SetPicture(mpSell1, Image); }

    // The colour of the first and second buy (sell) arrows; a new colour
    // replaces every pixel of the old one in those two pictures.
    TColor BuyColor() const { return FBuyColor; }
    void SetBuyColor(TColor Value);
    TColor SellColor() const { return FSellColor; }
    void SetSellColor(TColor Value);

    // The repaint timer runs while Blink is set and the series has points.
    bool Blink() const { return FBlink; }
    void SetBlink(bool Value);
    QTimer* Timer() const { return FTimer; }
    // One tick: the timer stops, and restarts after a repaint while Blink is
    // set and there are points.
    void OnTimer();

    // Appends how far the pictures and texts of point Index reach from the
    // levels their stacks start at, as DrawValue and DrawMark place them
    // given room enough.
    void MarkReach(int Index, std::vector<TMarkReach>& Out) const;

    // The mark list of point Index, or nullptr (plain points have none).
    TMarkList* ListAt(int Index) const;
    // The first point at exactly XValue that carries a list, or -1.
    int FindListPoint(double XValue) const;

    // Frees every list, then clears the points.
    void Clear() override;
    // The marks' values are not prices: they never widen an automatic axis.
    bool MinMaxY(int First, int Last, double* Min, double* Max) const override;

protected:
    // The value the stack of a mark starts from, and whether a mark starts
    // where the one before it on its side ended (false: at its own level).
    virtual double StackLevel(const TMarkList& List, const TMarkInfo& Info, bool Below) const = 0;
    virtual bool Stacked() const = 0;
    // Called with the place of every drawn picture (stacking positions).
    virtual void Placed(TMarkList& List, TMarkInfo& Info, bool Below, int Pos);
    // Whether a mark's text is left out.
    virtual bool TextHidden(const TMarkInfo& Info) const = 0;
    // Whether DrawMark first checks that the marks are shown.
    virtual bool ChecksMarksVisible() const = 0;

    void DrawAllValues() override;
    void DrawValue(int ValueIndex) override;
    void DrawMark(int ValueIndex, const QString& Text, ChartMarkPosition& Position) override;
    void ClearLists() override;

    // Adds a point at XValue holding List (label Name), after the points up to
    // XValue, so that the points stay in bar order and lookups stay searches.
    int AddListPoint(double XValue, std::unique_ptr<TMarkList> List, const QString& Name);
    // Frees the list of point Index and deletes the point.
    void DeleteListPoint(int Index);
    void LoadPictures(bool Smiles);

    // Text of a point's own mark box: none, the marks' texts are drawn instead.
    QString MarkText(int Index) const override;

private:
    // One mark of a bar as its stack places it: the rows [Top, Bottom) of its
    // picture and the top row of its text (TextHeight 0: no text drawn).
    struct TMarkSlot {
        TMarkInfo* Info = nullptr;
        TMarkPicture Picture = mpBuy1;
        int Stack = 0;
        bool Below = false;
        int Top = 0, Bottom = 0, Pos = 0, TextHeight = 0;
    };
    // A stack of a bar: the value it starts from, its direction, and the
    // row its next mark starts at (relative to the level).
    struct TMarkStack {
        double Level;
        bool Below;
        int Next;
    };
    // Lays the marks of a bar out into FSlots and FStacks, rows relative to
    // their stack's level, in the order they are drawn (up to a mark of no
    // known side).
    void Layout(const TMarkList& List, int TextHeight) const;
    // FSlots with the marks of point ValueIndex on the screen, in this
    // drawing: a stack that needs more rows than lie between its level and
    // the room's edge comes closer to its level.
    const std::vector<TMarkSlot>& Place(int ValueIndex);
    // Where the marks may be drawn: the canvas' clip (the pane, under its
    // legend row) within the series' axes.
    QRect MarkRoom() const;
    int MarkTextHeight() const;
    // Taken when a drawing starts (the marks' texts follow their pictures in
    // the same drawing): the room, the rows and the widest letter of a text.
    struct TMarkPass {
        QRect Room;
        int TextHeight = 0;
        int CharWidth = 0;
    };
    TMarkPass FPass;
    // Kept from bar to bar, so a layout allocates nothing.
    mutable std::vector<TMarkSlot> FSlots;
    mutable std::vector<TMarkStack> FStacks;
    // The bold 10-point font of the texts.
    ChartFont MarkFont() const;
    void Recolour(TMarkPicture A, TMarkPicture B, TColor From, TColor To);
    // The picture with its transparent colour (bottom-left pixel) cleared,
    // premultiplied for drawing; made once per picture.
    const QImage& TransparentPicture(TMarkPicture Slot);

    QImage FPictures[mpCount];
    QImage FTransparent[mpCount];
    TColor FBuyColor = clRed;
    TColor FSellColor = clBlue;
    bool FBlink = true;
    QTimer* FTimer = nullptr;
    ChartValueList* FIds = nullptr;
    qint64 FNextId = 1;
    std::unordered_map<qint64, std::unique_ptr<TMarkList>> FLists;
};

}  // namespace kivo
