// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorInput.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

// Declares a single-line text field that draws and edits its own letters instead of wrapping a
// stock line edit. The control holds the component being edited, an insert point given as location
// and length, and an optional marked range for input methods. One layer object per letter and one
// for the insert point carry frames and animations, but they are plain QObjects and appear only
// when their paint() is given a painter. Layout results are kept in members, so code that reads
// them sees the last layout, not the current letters. Neighbouring views and a delegate are stored
// for moving focus on.
class QToolButton;
class QVariantAnimation;
class TypographySuggestionsInputComponentControl;

class TypographySuggestionsInputComponentControlDelegate {
public:
    virtual ~TypographySuggestionsInputComponentControlDelegate() = default;
    // The control passes itself, so one delegate can serve several fields and tell them apart.
    virtual void typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(
        TypographySuggestionsInputComponentControl* control)
        = 0;
};

// One typed letter as drawn: its cell and its pop-in.
class TypographySuggestionsInputComponentControlLetterLayer : public QObject {
    Q_OBJECT
public:
    TypographySuggestionsInputComponentControlLetterLayer(const ECTypographyInputLetterPtr& letter, bool animateOrderIn,
                                                          QObject* parent);
    ECTypographyInputLetterPtr letter() const { return m_letter; }
    QRect frame() const { return m_frame; }
    // Only stores the rectangle. The layer is not a widget, so moving it triggers no repaint;
    // whoever moves it has to update the control.
    void setFrame(const QRect& frame) { m_frame = frame; }
    // 0 to 1 while popping in; 1 when settled.
    double orderInProgress() const;
    void paint(QPainter* painter, bool windowActive) const;

private:
    ECTypographyInputLetterPtr m_letter;
    QRect m_frame;
    // Null until an animation is made, so readers must cope with a layer that has none.
    QVariantAnimation* m_orderIn = nullptr;
};

// The caret or the selection band.
class TypographySuggestionsInputComponentControlInsertPointLayer : public QObject {
    Q_OBJECT
public:
    explicit TypographySuggestionsInputComponentControlInsertPointLayer(QObject* parent);
    QRect frame() const { return m_frame; }
    void setFrame(const QRect& frame) { m_frame = frame; }
    // Like the other setters here, this only records the flag. It does not start or stop the
    // blink, so a change of state needs updateAnimation() afterwards.
    void setIsRangeSelection(bool flag) { m_isRangeSelection = flag; }
    bool windowIsActive() const { return m_windowIsActive; }
    void setWindowIsActive(bool flag) { m_windowIsActive = flag; }
    void updateAnimation();
    double opacity() const;
    QColor color() const;
    void paint(QPainter* painter) const;

private:
    QRect m_frame;
    bool m_isRangeSelection = false;
    // Starts true, so a control that opens in an inactive window has to be told so.
    bool m_windowIsActive = true;
    QVariantAnimation* m_blink = nullptr;
};

// The field of the typography flow's input steps: edits one input component's letters in
// place, one cell per letter, with its own caret, selection, clipboard and input-method
// handling (the sheet and the startup window have no menu whose shortcuts would reach it).
class TypographySuggestionsInputComponentControl : public QWidget {
    Q_OBJECT
public:
    explicit TypographySuggestionsInputComponentControl(QWidget* parent = nullptr);
    ~TypographySuggestionsInputComponentControl() override;

    using Component = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent;
    void setInputComponent(Component* component);
    // Null when no component is set, and also once the component has been destroyed, because it is
    // held in a QPointer.
    Component* inputComponent() const { return m_component; }
    QString placeholderStringIfNoCharactersArePresent() const { return m_placeholder; }
    void setPlaceholderStringIfNoCharactersArePresent(const QString& placeholder);
    // Kept as a raw pointer and not owned. Unlike the neighbouring views it does not become null
    // by itself, so the delegate must outlive the control or be replaced by null first.
    void setDelegate(TypographySuggestionsInputComponentControlDelegate* delegate) { m_delegate = delegate; }
    TypographySuggestionsInputComponentControlDelegate* delegate() const { return m_delegate; }
    void setNextViewToSetAsKeyView(QWidget* view) { m_nextView = view; }
    void setPreviousViewToSetAsKeyView(QWidget* view) { m_previousView = view; }
    void teardown();

    // The insert point: location (none until first focused or clicked) and length.
    std::optional<qint64> insertPointLocation() const { return m_location; }
    // Zero is a caret, anything larger a selection. Location 2 with length 3 covers the letters at
    // 2, 3 and 4.
    qint64 insertPointLength() const { return m_length; }
    void setInsertPoint(qint64 location, qint64 length);
    bool hasMarkedText() const { return m_hasMarkedRange; }

    // Results of the last layout.
    double letterXStartPosition() const { return m_letterXStart; }
    double letterWidth() const { return m_letterWidth; }
    int letterHeight() const { return m_letterHeight; }
    // The list is a copy, but the pointers in it are the control's own layers; callers must not
    // delete them.
    QList<TypographySuggestionsInputComponentControlLetterLayer*> letterLayers() const { return m_layers; }
    TypographySuggestionsInputComponentControlInsertPointLayer* insertPointLayer() const { return m_insertPoint; }
    QToolButton* removeEverythingButton() const { return m_removeButton; }

    // Editing, as keys, menus and input methods call it.
    void insertText(const QString& text, qint64 replacementStart = -1, qint64 replacementLength = 0);
    // Marked text is an input method's unfinished composition, which later input method events may
    // replace or drop.
    void setMarkedText(const QString& text);
    void deleteBackward();
    void deleteForward();
    // Invokable with a sender so that it can also be triggered by name through the meta-object
    // system.
    Q_INVOKABLE void copy(QObject* sender = nullptr);
    Q_INVOKABLE void cut(QObject* sender = nullptr);
    Q_INVOKABLE void paste(QObject* sender = nullptr);
    Q_INVOKABLE void selectAll(QObject* sender = nullptr);
    Q_INVOKABLE void removeAllLetters(QObject* sender = nullptr);
    QRect firstRectForCharacterRange(qint64 location, qint64 length) const;

    void updateLayerLetters();
    void layoutLayerLetters();

protected:
    // Qt offers shortcut overrides here and does its own Tab focus change in QWidget::event(),
    // both before keyPressEvent() gets a say.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void lettersChanged();
    void removeMarkedLetters();
    void removeSelection();
    // The selected letters' text onto the clipboard; a beep and false with nothing selected.
    bool copySelectionToClipboard();
    void updateButtons();
    void layoutButtons();
    void setInsertPointFromPoints(double a, double b);
    void focusRefresh(bool gained);
    void moveFocusTo(bool forward);
    bool hasFocusForEditing() const;

    // The component belongs to someone else and may go away while the field is still on screen,
    // hence the guarded pointer.
    QPointer<Component> m_component;
    QMetaObject::Connection m_componentConnection;
    QString m_placeholder;
    QList<TypographySuggestionsInputComponentControlLetterLayer*> m_layers;
    TypographySuggestionsInputComponentControlInsertPointLayer* m_insertPoint = nullptr;
    bool m_hasBeenUpdatedBefore = false;
    // Empty differs from 0: 0 is a real position before the first letter, empty means there is no
    // insert point yet.
    std::optional<qint64> m_location;
    qint64 m_length = 0;
    double m_letterXStart = 0;
    double m_letterWidth = 0;
    int m_letterHeight = 0;
    TypographySuggestionsInputComponentControlDelegate* m_delegate = nullptr;
    QPointF m_mouseDownPoint;
    QToolButton* m_removeButton = nullptr;
    qint64 m_markedLocation = 0;
    qint64 m_markedLength = 0;
    // A flag of its own is needed because location 0 and length 0 are also valid values. The two
    // numbers above mean something only while this is true.
    bool m_hasMarkedRange = false;
    // Guarded, since the neighbours have lifetimes of their own; a destroyed neighbour reads as
    // none.
    QPointer<QWidget> m_nextView;
    QPointer<QWidget> m_previousView;
    NotificationCenter::Token m_tintObservation;
};
