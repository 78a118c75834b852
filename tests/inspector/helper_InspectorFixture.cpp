// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_InspectorFixture.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "panels/styles/StylesContentView.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QTest>
#include <QUndoStack>

// Builds the scene the inspector tests run in and looks things up in it. The fixture makes a
// document, adds named shapes to its artboard, then shows a canvas and a container whose panel is
// the inspector; a selection made on the canvas decides which editors the lookup methods find.
// GrowingRect adds one entry to its inherited descriptions while its flag is on. The defaults type
// installs temporary settings as the shared standards and has to outlive a fixture that reads
// them.
QVariantList GrowingRect::propertyEditDictionaries() const
{
    QVariantList list = ECRectObject::propertyEditDictionaries();
    if (m_offersEditPath)
        list << valueDescription(
            QStringLiteral("ButtonValueEditor"), QStringLiteral("GrowingRect.editPath"), 500, {}, {},
            { { QStringLiteral("PlaceholderType"), QStringLiteral("EditPathButtonPlaceholder") } });
    return list;
}

void GrowingRect::setOffersEditPath(bool offers)
{
    // The flag changes before the announcement, because a listener may read the descriptions again
    // from inside the notification.
    m_offersEditPath = offers;
    didChangeValue(QStringLiteral("propertyEditDictionaries"));
}

InspectorFixture::InspectorFixture(bool withObjects)
{
    // The classes have to be registered before the container below is given a panel class by name.
    InspectorContentView::registerPanelClass();
    StylesContentView::registerContentViewClasses();
    PropertyEditorView::registerValueEditorClasses();
    document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    artboard()->setSize(QSizeF(400, 300));
    if (withObjects) {
        add("ECRectObject", QRectF(20, 20, 60, 40), Qt::red, QStringLiteral("R1"));
        add("ECRectObject", QRectF(100, 20, 60, 40), Qt::red, QStringLiteral("R2"));
        add("ECRectObject", QRectF(180, 20, 60, 40), Qt::green, QStringLiteral("R3"));
        add("ECEllipseObject", QRectF(20, 120, 60, 40), Qt::blue, QStringLiteral("E"));
    }
    // Whatever building the scene recorded is dropped here, so a test that counts undo steps
    // starts from zero.
    ECUndo::closeImplicitGroup(document->undoManager());
    document->undoManager()->clear();

    canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->resize(500, 400);
    canvas->setDocument(document);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get()))
        qWarning("The canvas window was not exposed");
    container = std::make_unique<ContainerView>();
    container->resize(320, 700);
    container->setDocumentCanvasView(canvas.get());
    container->setContentViewClassNames({ QStringLiteral("InspectorContentView") });
    container->setDocument(document);
    container->show();
}

InspectorFixture::~InspectorFixture()
{
    // The order runs from user to used: the container holds the canvas and both hold the document,
    // which this struct deletes itself.
    container->teardown();
    container.reset();
    canvas->teardown();
    canvas.reset();
    document->teardown();
    delete document;
}

InspectorContentView* InspectorFixture::inspector() const
{
    return qobject_cast<InspectorContentView*>(container->currentFrontContentView());
}

ECBaseObject* InspectorFixture::add(const char* kind, const QRectF& frame, const QColor& color, const QString& name)
{
    return addObject(ECBaseObject::createObjectOfKind(QString::fromLatin1(kind)), frame, color, name);
}

ECBaseObject* InspectorFixture::addObject(ECBaseObject* object, const QRectF& frame, const QColor& color,
                                          const QString& name)
{
    object->setFrame(frame);
    auto* fill = new ECFillWithColorFilter();
    fill->setColor(color);
    object->addFilter(fill);
    object->setUserName(name);
    artboard()->addObject(object);
    // The name is also the lookup key, so a second object with the same name replaces the first
    // one here while both stay on the artboard.
    objects.insert(name, object);
    return object;
}

BaseValueEditor* InspectorFixture::editorForKey(const QString& key) const
{
    for (BaseValueEditor* editor : inspector()->propertyEditorView()->valueEditors()) {
        if (editor->valueTargetKey() == key
            || editor->valueDescription().value(QStringLiteral("Identifier")).toString() == key)
            return editor;
    }
    return nullptr;
}

BaseValueEditor* InspectorFixture::editorWithClass(const char* className, int index) const
{
    int seen = 0;
    for (BaseValueEditor* editor : inspector()->propertyEditorView()->valueEditors()) {
        // The class test comes first, so seen counts matching editors alone: for index 1 the first
        // match compares 0 with 1 and the second is returned.
        if (editor->inherits(className) && seen++ == index)
            return editor;
    }
    return nullptr;
}

InspectorTestDefaults::InspectorTestDefaults()
{
    defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
    coreDefaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("core.ini")));
    // These are plain pointers; ownership stays with the two members.
    UserDefaults::setStandard(defaults.get());
    ECPreferenceController::setStandardUserDefaults(coreDefaults.get());
    coreDefaults->setValue(ECPreferenceController::AnimateGUIKey, false);
    setStylesPlacement(MainWindow::PlacementLeftTop);
}

InspectorTestDefaults::~InspectorTestDefaults()
{
    // The shared pointers are cleared before the members they point to are destroyed.
    ECPreferenceController::setStandardUserDefaults(nullptr);
    UserDefaults::setStandard(nullptr);
}

void InspectorTestDefaults::setStylesPlacement(int placement)
{
    defaults->setValue(
        MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(QStringLiteral("StylesContentView")),
        placement);
}
