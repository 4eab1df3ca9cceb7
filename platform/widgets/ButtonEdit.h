#pragma once
// A one-line edit with a main and an alternate button at its right end: the
// base of the code entry boxes. Descendants hook the text change, the key
// release and the two button clicks through the virtual operations; a host
// hooks the same moments through the On... handlers.
//
// Key release: KeyUp runs with the key code; when it sets the key to 0 the
// release is consumed and does not reach the parent widget, otherwise it
// passes on as with any edit.
//
// User-interface thread only.

#include "platform/vcl/NotifyEvent.h"

#include <QColor>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>

#include <functional>

class QToolButton;

namespace kivo {

using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

// What a button shows when it has no glyph. (TButtonKind names the chart's
// button kinds; a host includes both packages in one file.)
enum class TEditButtonKind { bkCustom, bkDropDown, bkFind, bkEllipsis, bkAccept, bkReject };

class ButtonEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit ButtonEdit(QWidget* parent = nullptr);
    ~ButtonEdit() override;

    // Main button (index 0) and alternate button (index 1) settings.
    QIcon ButtonGlyph() const { return fButtons[0].glyph; }
    void SetButtonGlyph(const QIcon& Value);
    TEditButtonKind ButtonKind() const { return fButtons[0].kind; }
    void SetButtonKind(TEditButtonKind Value);
    QString ButtonHint() const { return fButtons[0].hint; }
    void SetButtonHint(const QString& Value);
    QKeySequence ButtonShortCut() const { return fButtons[0].shortCut; }
    void SetButtonShortCut(const QKeySequence& Value);
    bool ButtonVisible() const { return fButtons[0].visible; }
    void SetButtonVisible(bool Value);
    int ButtonWidth() const { return fButtons[0].width; }
    void SetButtonWidth(int Value);

    QIcon AltBtnGlyph() const { return fButtons[1].glyph; }
    void SetAltBtnGlyph(const QIcon& Value);
    TEditButtonKind AltBtnKind() const { return fButtons[1].kind; }
    void SetAltBtnKind(TEditButtonKind Value);
    QString AltBtnHint() const { return fButtons[1].hint; }
    void SetAltBtnHint(const QString& Value);
    QKeySequence AltBtnShortCut() const { return fButtons[1].shortCut; }
    void SetAltBtnShortCut(const QKeySequence& Value);
    bool AltBtnVisible() const { return fButtons[1].visible; }
    void SetAltBtnVisible(bool Value);
    int AltBtnWidth() const { return fButtons[1].width; }
    void SetAltBtnWidth(int Value);

    bool FlatButtons() const { return fFlat; }
    void SetFlatButtons(bool Value);
    QColor ButtonColor() const { return fButtonColor; }
    void SetButtonColor(const QColor& Value);
    // Hide both buttons while the edit is read-only (true at creation).
    bool HideButtonsOnReadOnly() const { return fHideOnReadOnly; }
    void SetHideButtonsOnReadOnly(bool Value);
    // False: the text cannot be typed into, the buttons still work.
    bool AllowKeyEdit() const { return fAllowKeyEdit; }
    void SetAllowKeyEdit(bool Value);
    void SetReadOnly(bool Value);

    // Shown main button (tests and descendants).
    QToolButton* Button() const { return fButtons[0].button; }
    QToolButton* AltButton() const { return fButtons[1].button; }

    // Clicks the main button as the user would.
    void ClickButton();
    void ClickAltButton();

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnAltBtnClick;
    TNotifyEvent OnChange;
    TKeyEvent OnKeyUp;

protected:
    // Every change of the text; the base raises OnChange.
    virtual void Change();
    // Key release: the base raises OnKeyUp. Setting Key to 0 consumes it.
    virtual void KeyUp(int& Key, Qt::KeyboardModifiers Shift);
    virtual void ButtonClick();
    virtual void AltButtonClick();

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Btn {
        QToolButton* button = nullptr;
        QIcon glyph;
        TEditButtonKind kind = TEditButtonKind::bkDropDown;
        QString hint;
        QKeySequence shortCut;
        bool visible = true;
        int width = 17;
    };
    void UpdateButton(int index);
    void LayoutButtons();

    Btn fButtons[2];
    bool fFlat = false;
    QColor fButtonColor;
    bool fHideOnReadOnly = true;
    bool fAllowKeyEdit = true;
};

}  // namespace kivo
