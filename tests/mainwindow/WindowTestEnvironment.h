// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MyDocument.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECStarObject.h"
#include "mainwindow/MainWindow.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A stand-in panel of the window's panel classes; sizes can be set per class.
class NamedPanel : public BaseContainerContentView {
    Q_OBJECT
public:
    // The class name is passed in, so one C++ class can stand for all registered panel names.
    NamedPanel(ContainerView* container, const QString& name)
        : BaseContainerContentView(container)
        , m_name(name)
    {
    }
    QString className() const { return m_name; }
    // Works on a copy, since remove changes the string in place: LayersContentView becomes Layers.
    QString displayName() const override { return QString(m_name).remove(QStringLiteral("ContentView")); }
    // The table is read at each call, so a size set later also applies to an existing panel. Names
    // without an entry get the size of the base class.
    QSize minimumSize() const override { return s_minimum.value(m_name, BaseContainerContentView::minimumSize()); }
    QSize maximumSize() const override { return s_maximum.value(m_name, BaseContainerContentView::maximumSize()); }

    void teardown() override
    {
        ++s_teardowns[m_name];
        BaseContainerContentView::teardown();
    }

    // Shared by all panels and keyed by class name. The values outlive the panels, so
    // WindowTestEnvironment empties the tables whenever it is built.
    static inline QHash<QString, QSize> s_minimum;
    static inline QHash<QString, QSize> s_maximum;
    // Teardowns per panel name, counted past the panels' deletion.
    static inline QHash<QString, int> s_teardowns;

private:
    QString m_name;
};

// A document whose delete command removes the canvas selection when its validation allows.
class DeletingDocument : public MyDocument {
    Q_OBJECT
public:
    // Set to false, it makes validateAction refuse the delete command even with a selection.
    bool allowsCommands = true;

    // Only the delete command is added; other names are left to MyDocument, as in the two methods
    // below.
    bool respondsToAction(const QString& actionName) const override
    {
        return actionName == QLatin1String("delete") || MyDocument::respondsToAction(actionName);
    }
    bool validateAction(const QString& actionName, QAction* item) override
    {
        if (actionName == QLatin1String("delete"))
            return allowsCommands && documentCanvasView() && !documentCanvasView()->selectedObjects().isEmpty();
        return MyDocument::validateAction(actionName, item);
    }
    // The canvas and the selection are checked in validateAction, not here, so validate before
    // performing.
    bool performAction(const QString& actionName, QObject* sender) override
    {
        if (actionName == QLatin1String("delete")) {
            documentCanvasView()->deleteSelection();
            return true;
        }
        return MyDocument::performAction(actionName, sender);
    }
};

// Temporary user defaults, the five panel classes registered, and a window for a document
// with one star.
class WindowTestEnvironment {
public:
    // The temporary defaults become the standard ones before a window can be made. The panel
    // classes are registered under the names that MainWindow itself lists.
    WindowTestEnvironment()
    {
        m_defaults = std::make_unique<UserDefaults>(m_home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(m_defaults.get());
        // The name is captured by value because the factory is called long after the loop variable
        // is gone.
        for (const QString& name : MainWindow::subViewPlacementPossibleClassNames())
            ContainerContentViewRegistry::shared().registerClass(
                name, [name](ContainerView* c) { return new NamedPanel(c, name); });
        NamedPanel::s_minimum.clear();
        NamedPanel::s_maximum.clear();
        NamedPanel::s_teardowns.clear();
    }
    // The window closes while the defaults are still in place. The standard pointer is then
    // cleared before the members, and with them the defaults object, are destroyed.
    ~WindowTestEnvironment()
    {
        closeWindow();
        UserDefaults::setStandard(nullptr);
    }

    UserDefaults* defaults() const { return m_defaults.get(); }

    // Returns null if the interface yields no MainWindow. The document object is created first,
    // since the interface is loaded with it as owner and the window then shows its content.
    MainWindow* makeWindow()
    {
        m_document = std::make_unique<DeletingDocument>();
        ECObjectsContainer* artboard = m_document->document()->primaryObjectsContainer();
        artboard->setSize(QSizeF(400, 300));
        m_star = new ECStarObject(artboard);
        m_star->setPosition(QPointF(200, 150));
        m_star->setScale(QSizeF(120, 120));
        artboard->addObject(m_star);
        MainWindow::registerInterface();
        m_window = qobject_cast<MainWindow*>(
            InterfaceLibrary::shared().load(QStringLiteral("MyDocument"), m_document.get()));
        if (m_window) {
            m_document->setMainWindow(m_window);
            m_window->setDocument(m_document->document());
        }
        return m_window;
    }
    void closeWindow()
    {
        // The QPointer turns null if the window was deleted elsewhere, so closing twice does no
        // harm. The document goes last, after the window that displays it.
        if (m_window) {
            m_window->teardown();
            delete m_window;
        }
        m_document.reset();
    }

    DeletingDocument* document() const { return m_document.get(); }
    ECStarObject* star() const { return m_star; }
    MainWindow* window() const { return m_window; }

private:
    // Declared first and therefore destroyed last, so the folder outlasts the defaults whose file
    // lies in it.
    QTemporaryDir m_home;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<DeletingDocument> m_document;
    QPointer<MainWindow> m_window;
    ECStarObject* m_star = nullptr;
};
