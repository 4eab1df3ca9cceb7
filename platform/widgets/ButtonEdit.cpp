/*
 * Adds two tool buttons to a line edit and keeps their look, place and visibility in step with
 * stored settings. Setters that affect the look write a field and call UpdateButton, which pushes
 * the settings to the tool button and ends in LayoutButtons, where the text margin is adjusted
 * too. Clicks, matching shortcuts and the Click methods all end in the virtual ButtonClick or
 * AltButtonClick, whose base versions call the handlers.
 */
#include "platform/widgets/ButtonEdit.h"

#include <QKeyEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QToolButton>

namespace kivo {

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent)
{
    for (int i = 0; i < 2; ++i) {
        Btn& b = fButtons[i];
        b.button = new QToolButton(this);
        // A child widget without a cursor of its own would take over the edit's text cursor.
        b.button->setCursor(Qt::ArrowCursor);
        // Without focus of their own, the buttons leave the keyboard in the edit when clicked.
        b.button->setFocusPolicy(Qt::NoFocus);
        UpdateButton(i);
    }
    // The alternate button starts hidden, as in the edit packs.
    fButtons[1].visible = false;
    fButtons[1].kind = TEditButtonKind::bkCustom;
    UpdateButton(1);
    // The lambdas make the virtual calls when the signals fire, so a descendant's overrides run
    // although the connections are made in the base constructor.
    connect(fButtons[0].button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    connect(fButtons[1].button, &QToolButton::clicked, this, [this] { AltButtonClick(); });
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    LayoutButtons();
}

ButtonEdit::~ButtonEdit() = default;

// Applies the stored settings of one button. A glyph takes precedence: the arrow and the caption
// are used only while the glyph is null, and a bkCustom button without a glyph shows neither.
void ButtonEdit::UpdateButton(int index)
{
    Btn& b = fButtons[index];
    QToolButton* w = b.button;
    w->setIcon(b.glyph);
    w->setArrowType(b.glyph.isNull() && b.kind == TEditButtonKind::bkDropDown ? Qt::DownArrow : Qt::NoArrow);
    QString caption;
    if (b.glyph.isNull()) {
        switch (b.kind) {
        case TEditButtonKind::bkEllipsis: caption = QStringLiteral("..."); break;
        case TEditButtonKind::bkFind: caption = QStringLiteral("?"); break;
        case TEditButtonKind::bkAccept: caption = QStringLiteral("\u2713"); break;
        case TEditButtonKind::bkReject: caption = QStringLiteral("\u2717"); break;
        default: break;
        }
    }
    w->setText(caption);
    w->setToolTip(b.hint);
    w->setAutoRaise(fFlat);
    if (fButtonColor.isValid()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Button, fButtonColor);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    // Depends on the edit's read-only state, so the buttons must be updated again after that
    // changes; SetReadOnly does so.
    const bool shown = b.visible && !(fHideOnReadOnly && isReadOnly());
    w->setVisible(shown);
    LayoutButtons();
}

void ButtonEdit::LayoutButtons()
{
    int right = 0;
    const int h = height();
    // The main button sits at the right end, the alternate one left of it.
    for (int i = 0; i < 2; ++i) {
        Btn& b = fButtons[i];
        // The constructor gets here from the first button's update, before the second one exists.
        // isHidden, unlike isVisible, is false for a button that is merely waiting for its parent
        // to be shown, so the layout is right before the first show.
        if (!b.button || b.button->isHidden())
            continue;
        right += b.width;
        // In an edit 200 wide with both buttons shown at 17, the main one lands at x 183, the
        // alternate one at 166, and the text margin becomes 34. A hidden button takes no room.
        b.button->setGeometry(width() - right, 0, b.width, h);
    }
    setTextMargins(0, 0, right, 0);
}

void ButtonEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    LayoutButtons();
}

void ButtonEdit::SetButtonGlyph(const QIcon& Value) { fButtons[0].glyph = Value; UpdateButton(0); }
void ButtonEdit::SetButtonKind(TEditButtonKind Value) { fButtons[0].kind = Value; UpdateButton(0); }
void ButtonEdit::SetButtonHint(const QString& Value) { fButtons[0].hint = Value; UpdateButton(0); }
// Shortcuts are read when a key is pressed, so there is nothing on the button to update.
void ButtonEdit::SetButtonShortCut(const QKeySequence& Value) { fButtons[0].shortCut = Value; }
void ButtonEdit::SetButtonVisible(bool Value) { fButtons[0].visible = Value; UpdateButton(0); }
// A negative width becomes 0, since it would move the layout the wrong way.
void ButtonEdit::SetButtonWidth(int Value) { fButtons[0].width = qMax(0, Value); UpdateButton(0); }
void ButtonEdit::SetAltBtnGlyph(const QIcon& Value) { fButtons[1].glyph = Value; UpdateButton(1); }
void ButtonEdit::SetAltBtnKind(TEditButtonKind Value) { fButtons[1].kind = Value; UpdateButton(1); }
void ButtonEdit::SetAltBtnHint(const QString& Value) { fButtons[1].hint = Value; UpdateButton(1); }
void ButtonEdit::SetAltBtnShortCut(const QKeySequence& Value) { fButtons[1].shortCut = Value; }
void ButtonEdit::SetAltBtnVisible(bool Value) { fButtons[1].visible = Value; UpdateButton(1); }
void ButtonEdit::SetAltBtnWidth(int Value) { fButtons[1].width = qMax(0, Value); UpdateButton(1); }

void ButtonEdit::SetFlatButtons(bool Value)
{
    fFlat = Value;
    UpdateButton(0);
    UpdateButton(1);
}

void ButtonEdit::SetButtonColor(const QColor& Value)
{
    fButtonColor = Value;
    UpdateButton(0);
    UpdateButton(1);
}

void ButtonEdit::SetHideButtonsOnReadOnly(bool Value)
{
    fHideOnReadOnly = Value;
    UpdateButton(0);
    UpdateButton(1);
}

void ButtonEdit::SetAllowKeyEdit(bool Value)
{
    fAllowKeyEdit = Value;
}

void ButtonEdit::SetReadOnly(bool Value)
{
    setReadOnly(Value);
    UpdateButton(0);
    UpdateButton(1);
}

void ButtonEdit::ClickButton()
{
    // Goes straight to the virtual method, so it works with the button hidden as well.
    ButtonClick();
}

void ButtonEdit::ClickAltButton()
{
    AltButtonClick();
}

void ButtonEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void ButtonEdit::KeyUp(int& Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void ButtonEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
}

void ButtonEdit::AltButtonClick()
{
    if (OnAltBtnClick)
        OnAltBtnClick(this);
}

void ButtonEdit::keyPressEvent(QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination());
    for (int i = 0; i < 2; ++i) {
        const Btn& b = fButtons[i];
        // Shortcuts are tried before the key-edit check, so they work while typing is off. A
        // hidden button's shortcut does nothing, and one made of several successive key presses
        // does not match, as pressed holds a single combination.
        if (!b.shortCut.isEmpty() && b.shortCut == pressed && b.button->isVisible()) {
            i == 0 ? ButtonClick() : AltButtonClick();
            event->accept();
            return;
        }
    }
    if (!fAllowKeyEdit) {
        // Keys that would change the text go nowhere; moving and selecting still work.
        const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                           event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) ||
                           event->matches(QKeySequence::Cut);
        // Enter, Escape and Tab can carry text too; without this exception they would be swallowed
        // as edits.
        const bool navigation = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                                event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab;
        if (edits && !navigation) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void ButtonEdit::keyReleaseEvent(QKeyEvent* event)
{
    // KeyUp gets a copy of the code. Setting it to 0 stops the event here, but another nonzero
    // value does not alter the event passed on below.
    int key = event->key();
    KeyUp(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
    // An edit does nothing with a release: let the parent see it.
    event->ignore();
}

}  // namespace kivo
