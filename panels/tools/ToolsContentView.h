// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panelkit/BaseContainerContentView.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

class BaseToolsContentViewItemView;
class Document;
class QMenu;

// The narrow column of add buttons left of the layers panel. Every button and menu item sends
// its command to the window's document, looked up when it acts; the buttons are enabled from
// the canvas state (no artboard, instance roots, groupable selections, focus mode).
class ToolsContentView : public BaseContainerContentView {
    Q_OBJECT
public:
    static constexpr int TopInset = 8;
    static constexpr int ItemSpacing = 4;
    static constexpr int InnerContentAlignWidth = 56;

    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    explicit ToolsContentView(ContainerView* containerView);
    ~ToolsContentView() override;

    QList<BaseToolsContentViewItemView*> items() const;
    BaseToolsContentViewItemView* itemWithIdentifier(const QString& identifier) const;
    void addItem(BaseToolsContentViewItemView* item);
    // The removed item is the caller's.
    void removeItem(BaseToolsContentViewItemView* item);
    void beginModifyingItems() { }
    void endModifyingItems() { align(); }

    int totalRequiredHeight() const;
    void align();

    // The document of the window the column belongs to, or nullptr.
    Document* targetDocument() const;

    QString displayName() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;

    void frameDidChange() override;
    void selectedObjectsDidChange() override;
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                          ECChangeAspects aspects = ECAllChangeAspects) override;
    void canvasDidEnterFocusMode() override;
    void canvasDidExitFocusMode() override;
    void windowStateDidChange() override;
    void documentInContainerDidChange() override;
    void didAddToContainerView() override;
    void teardown() override;

    // ToolsContentView_ValidateItems.cpp
    void validateItems();
    void validateItem(BaseToolsContentViewItemView* item);

public slots:
    // ToolsContentView_Menus.cpp: a new menu on every call, aimed at the window's document.
    QMenu* menuForAddTextPopUpButton(QObject* sender);
    QMenu* menuForAddShapePopUpButton(QObject* sender);
    QMenu* menuForGroupPopUpButton(QObject* sender);
    QMenu* menuForEmbedPopUpButton(QObject* sender);

private:
    // ToolsContentView_StandardItems.cpp
    void addStandardItems();
    void addButton(const QString& identifier, const QString& titleKey, const QString& imageName, const QString& action);
    void addPopUp(const QString& identifier, const QString& titleKey, const QString& imageName,
                  const QString& menuAction);
    void addSeparator();
    void retintImages();

    struct MenuEntry {
        QString imageName; // empty: no image; "-": a separator
        QString titleKey;
        QString action;
    };
    QMenu* menuWithEntries(const QList<MenuEntry>& entries);
    void observeCanvas();

    QList<QPointer<BaseToolsContentViewItemView>> m_items;
    QPointer<QObject> m_observedCanvas;
    QMetaObject::Connection m_canvasConnection;
    QMetaObject::Connection m_tintConnection;
};
