// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class PropertyEditorView;
class QLabel;
class StylesContentView;
class StylesContentViewBaseSubViewTitleButton;

/*
 * One card of the styles panel: a 24-pt title band (icon, title, small buttons at its right
 * end), a red warning line when the content cannot work, and a property editor below. The
 * title band is the drag handle that reorders the panel's stack; the 36-pt left margin holds
 * the connector that ties the cards of one stack together and never starts a drag.
 *
 * Subclasses supply the content (objectForCompare, title, icon, invalidWarningString,
 * titleButtons) and announce changes of it with didChangeValueForKey().
 */
class StylesContentViewBaseSubView : public QWidget, public PropertyEditorViewDelegateProtocol {
    Q_OBJECT
public:
    static constexpr int TitleHeight = 24;
    static constexpr int LeftMargin = 36;

    StylesContentViewBaseSubView(const QRect& frame, StylesContentView* stylesContentView, QWidget* parent = nullptr);
    ~StylesContentViewBaseSubView() override;

    // Lets go of the panel, the editor and every observation; safe to call again.
    virtual void teardown();

    virtual QObject* objectForCompare() const { return nullptr; }
    virtual QString title() const { return QStringLiteral("NO TITLE"); }
    virtual QImage icon() const { return QImage(); }
    virtual QString invalidWarningString() const { return QString(); }
    virtual QList<StylesContentViewBaseSubViewTitleButton*> titleButtons() { return {}; }

    StylesContentView* stylesContentView() const { return m_stylesContentView; }
    PropertyEditorView* propertyEditorView() const { return m_propertyEditorView; }
    QLabel* invalidWarningLabel() const { return m_invalidWarningLabel; }
    QList<StylesContentViewBaseSubViewTitleButton*> currentTitleButtons() const { return m_currentTitleButtons; }

    QRect titleRectWithoutMargins() const { return QRect(0, 0, width(), TitleHeight); }
    QRect titleRect() const { return titleRectWithoutMargins().adjusted(LeftMargin, 0, 0, 0); }

    int requiredHeightForWidth(double width) const;
    void frameDidChange();
    void layoutSubviews();
    void noteHeightDidChange();
    bool isCurrentlyMovingByUser() const { return m_isCurrentlyMovingByUser; }
    bool mouseIsInsideTitle() const { return m_mouseIsInsideTitle; }
    void updateShadow();
    void updateWarningLabel();
    void updateTitleButtons();
    void updateTitleButtonsOpacitiesAnimated(bool animated);
    void layoutTitleButtons();
    // The opacity a title button is shown with (1 while hovered, 0.25 otherwise).
    double titleButtonOpacity(StylesContentViewBaseSubViewTitleButton* button) const;

    // Reacts to a change of one of the card's own answers: "titleButtons", "icon", "title",
    // "invalidWarningString".
    void didChangeValueForKey(const QString& key);

    // PropertyEditorViewDelegateProtocol
    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;

protected:
    void createSubViews();
    void setMouseIsInsideTitle(bool inside);
    int warningHeightForWidth(double width) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

    // Called once from the subclass constructor, when its content answers are ready.
    void startObservingOwnKeys();

private:
    QPointer<StylesContentView> m_stylesContentView;
    PropertyEditorView* m_propertyEditorView = nullptr;
    QLabel* m_invalidWarningLabel = nullptr;
    bool m_observersAdded = false;
    QList<StylesContentViewBaseSubViewTitleButton*> m_currentTitleButtons;
    bool m_isCurrentlyMovingByUser = false;
    bool m_mouseIsDownInTitle = false;
    bool m_mouseIsInsideTitle = false;
    QPointF m_mouseDownPoint;
    bool m_tornDown = false;
    QMetaObject::Connection m_tintConnection;
};
