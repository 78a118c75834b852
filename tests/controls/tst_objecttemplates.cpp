// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ObjectTemplatesWidget.h"

#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECObjectTemplatesManager.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {
// One manager serves the whole process, so templates made in one test are seen by the next unless
// Fixture removes them.
ECObjectTemplatesManager* manager() { return ECObjectTemplatesManager::sharedObjectsTemplatesManager(); }

// "header:Title" or "user"/"predefined" per item.
QStringList describe(const QList<ImageBrowserBaseItemPtr>& items)
{
    QStringList lines;
    for (const ImageBrowserBaseItemPtr& item : items) {
        // Headers are told apart first, as they carry a title and no template. An item that is
        // neither a header nor holds a template shows up as "?" in a failed comparison.
        if (auto* group = dynamic_cast<ImageBrowserGroupItem*>(item.data())) {
            lines << QStringLiteral("header:") + group->groupTitle();
            continue;
        }
        const ECObjectTemplateRef objectTemplate = item->representedObject().value<ECObjectTemplateRef>();
        lines << (objectTemplate
                      ? (objectTemplate->isUserTemplate() ? QStringLiteral("user") : QStringLiteral("predefined"))
                      : QStringLiteral("?"));
    }
    return lines;
}

// Gives the first item whose template satisfies the predicate, or null if there is none.
ImageBrowserItemPtr itemFor(ObjectTemplatesWidget* widget,
                            const std::function<bool(const ECObjectTemplateRef&)>& matches)
{
    for (const ImageBrowserBaseItemPtr& item : widget->imageBrowserView()->items()) {
        const ECObjectTemplateRef objectTemplate = item->representedObject().value<ECObjectTemplateRef>();
        // Headers yield a null template and stop at the first check, so predicates may use their
        // argument without testing it.
        if (objectTemplate && matches(objectTemplate))
            return item.dynamicCast<ImageBrowserItem>();
    }
    return {};
}

// A document with one rectangle, shown in a canvas. Members are destroyed in reverse order, so the
// canvas goes before the document it displayed.
struct Fixture {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECDocumentCanvasView canvas;
    ECRectObject* rect = nullptr;

    Fixture()
    {
        canvas.setDocument(document.get());
        canvas.resize(500, 400);
        canvas.show();
        rect = new ECRectObject;
        rect->setUserName(QStringLiteral("R"));
        rect->setFrame(QRectF(20, 20, 60, 40));
        artboard()->addObject(rect);
    }
    ~Fixture()
    {
        // Widgets are closed and deleted first, while the canvas and document they work on still
        // exist.
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A failure alert left open by a test is a child of the canvas and is dismissed here.
        for (QMessageBox* box : canvas.findChildren<QMessageBox*>())
            box->done(0);
        // Leaves no user template for the next test.
        for (const ECObjectTemplateRef& objectTemplate : manager()->userObjectTemplates())
            manager()->removeTemplate(objectTemplate);
        // The canvas lets go of the document before the teardown, because the canvas itself is
        // destroyed only after this body has ended.
        canvas.setDocument(nullptr);
        document->teardown();
    }
    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    ObjectTemplatesWidget* open()
    {
        auto* widget = BaseFloatingWidget::create<ObjectTemplatesWidget>(&canvas);
        // The widget gets no parent here, so it may be deleted once it is closed. Use a QPointer
        // where a test has to look at it afterwards.
        widget->showAtPoint(QPoint(100, 100), &canvas);
        return widget;
    }
};
}

class TestObjectTemplates : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Set before the manager is first used, so that its templates go to the temporary folder
        // and not into the data of whoever runs the tests.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        QVERIFY(manager()->copyPredefinedObjectTemplatesIfNecessary());
        QVERIFY(!manager()->predefinedObjectTemplates().isEmpty());
        // The tests count user templates from zero, and several need at least one predefined
        // template.
        QVERIFY(manager()->userObjectTemplates().isEmpty());
    }

    void galleryHeaders()
    {
        Fixture f;
        ObjectTemplatesWidget* widget = f.open();
        QVERIFY(widget->isOpen());
        // Looked up in the same string tables as the title on screen, so the test does not depend
        // on the language.
        const QString user
            = QStringLiteral("header:") + localized(QStringLiteral("_ObjectTemplatesWidget_UserTemplates"));
        const QString predefined
            = QStringLiteral("header:") + localized(QStringLiteral("_ObjectTemplatesWidget_PredefinedTemplates"));
        QStringList lines = describe(widget->imageBrowserView()->items());
        QCOMPARE(lines.first(), predefined);
        QCOMPARE(lines.count(QStringLiteral("predefined")), manager()->predefinedObjectTemplates().size());
        // With no user templates their header is left out as well.
        QVERIFY(!lines.contains(user));

        // A new user template: its header comes first, the gallery follows the manager.
        QVERIFY(manager()->createUserTemplateForObjects({ f.rect }));
        lines = describe(widget->imageBrowserView()->items());
        QCOMPARE(lines.mid(0, 3), (QStringList { user, QStringLiteral("user"), predefined }));
    }

    void createAndRemove()
    {
        Fixture f;
        ObjectTemplatesWidget* widget = f.open();
        QVERIFY(!widget->addToCanvasButton()->isEnabled());
        QVERIFY(!widget->removeButton()->isEnabled());

        f.canvas.setSelectedObjects({ f.rect });
        QVERIFY(widget->createTemplateButton()->isEnabled());
        widget->createTemplateButton()->click();
        QVERIFY(!widget->failureAlert());
        // A newly created template becomes the selected one, which is why both buttons below are
        // enabled.
        const ECObjectTemplateRef created = widget->selectedTemplate();
        QVERIFY(created);
        QVERIFY(created->isUserTemplate());
        QCOMPARE(manager()->userObjectTemplates().size(), 1);
        QVERIFY(widget->addToCanvasButton()->isEnabled());
        QVERIFY(widget->removeButton()->isEnabled());
        // Compared by identifier, so the match does not depend on the gallery holding the very
        // same template object.
        const ImageBrowserItemPtr item
            = itemFor(widget, [&](const ECObjectTemplateRef& t) { return t->identifier() == created->identifier(); });
        QVERIFY(item);
        QCOMPARE(widget->imageBrowserView()->selectedItems(), (QList<ImageBrowserBaseItemPtr> { item }));
        // A removed template stays drawable while the gallery's item holds it.
        QVERIFY(!widget->imageBrowserViewRequestsImageForItem(widget->imageBrowserView(), item, 1.0).isNull());

        widget->removeButton()->click();
        QVERIFY(!widget->failureAlert());
        QVERIFY(!widget->selectedTemplate());
        QVERIFY(!widget->addToCanvasButton()->isEnabled());
        QVERIFY(!widget->removeButton()->isEnabled());
        QVERIFY(manager()->userObjectTemplates().isEmpty());
        QVERIFY(
            !itemFor(widget, [&](const ECObjectTemplateRef& t) { return t->identifier() == created->identifier(); }));
        // The item held by this test keeps the template alive after its removal, so an image can
        // still be drawn from it.
        QVERIFY(!widget->imageBrowserViewRequestsImageForItem(widget->imageBrowserView(), item, 1.0).isNull());

        // A predefined template can be added but not removed.
        const ImageBrowserItemPtr predefined
            = itemFor(widget, [](const ECObjectTemplateRef& t) { return !t->isUserTemplate(); });
        // Calls the gallery's click handler directly, without a mouse event.
        widget->imageBrowserViewDidClickOnItem(widget->imageBrowserView(), predefined, nullptr);
        QVERIFY(widget->addToCanvasButton()->isEnabled());
        QVERIFY(!widget->removeButton()->isEnabled());
        // Goes past the disabled button, so the method itself has to refuse a predefined template.
        widget->remove();
        QCOMPARE(manager()->predefinedObjectTemplates().size() > 0, true);
    }

    void doubleClickAdds()
    {
        Fixture f;
        // Adding the template may close the widget, which then deletes itself, hence the guarded
        // pointer.
        QPointer<ObjectTemplatesWidget> widget = f.open();
        const int before = f.artboard()->objectsCount();
        const int steps = f.document->undoManager()->count();
        const ImageBrowserItemPtr predefined
            = itemFor(widget, [](const ECObjectTemplateRef& t) { return !t->isUserTemplate(); });
        QVERIFY(predefined);
        widget->imageBrowserViewDidDoubleClickOnItem(widget->imageBrowserView(), predefined, nullptr);
        // The edits of the double click are collected in an implicit undo group. It has to be
        // closed before counting, so that they appear as the single step expected below.
        ECUndo::closeImplicitGroup(f.document->undoManager());
        QCOMPARE(f.artboard()->objectsCount(), before + 1);
        // The new object lies on top of the artboard and is the only one selected.
        QCOMPARE(f.canvas.selectedObjects(), (QList<ECBaseObject*> { f.artboard()->objects().last() }));
        QCOMPARE(f.document->undoManager()->count(), steps + 1);
        // Already deleted or merely closed, either is fine.
        QVERIFY(!widget || !widget->isOpen());
    }

    void createButtonFollowsTheSelection()
    {
        Fixture f;
        ObjectTemplatesWidget* widget = f.open();
        QVERIFY(!widget->createTemplateButton()->isEnabled());
        // Called directly, since the disabled button could not be clicked.
        widget->createTemplate(); // nothing selected: nothing stored
        QVERIFY(manager()->userObjectTemplates().isEmpty());
        f.canvas.setSelectedObjects({ f.rect });
        QVERIFY(widget->createTemplateButton()->isEnabled());
        // The preview shows what would be stored, so it needs a selection to be drawn from.
        const QImage preview = widget->createTemplatePreviewImageView()->pixmap().toImage();
        QVERIFY(!preview.isNull());
        f.canvas.setSelectedObjects({});
        QVERIFY(!widget->createTemplateButton()->isEnabled());
    }

    void closedOrNeverShownWidgetsHearNothing()
    {
        Fixture f;
        // Kept after closing by a parent: the canvas must not call it any more.
        auto* kept = BaseFloatingWidget::create<ObjectTemplatesWidget>(&f.canvas);
        kept->setParent(&f.canvas);
        kept->showAtPoint(QPoint(100, 100), &f.canvas);
        QVERIFY(kept->isOpen());
        QVERIFY(!kept->createTemplateButton()->isEnabled());
        kept->close();
        f.canvas.setSelectedObjects({ f.rect });
        // The rectangle is selected now, so a widget still listening to the canvas would have
        // enabled its button.
        QVERIFY(!kept->createTemplateButton()->isEnabled());
        // Closing also empties the gallery, even though the widget itself stays alive.
        QVERIFY(kept->imageBrowserView()->items().isEmpty());

        // Made and destroyed without ever showing: no delegate is left behind.
        delete BaseFloatingWidget::create<ObjectTemplatesWidget>(&f.canvas);
        f.canvas.setSelectedObjects({});
        f.rect->setFrame(QRectF(30, 30, 60, 40));
        ECUndo::closeImplicitGroup(f.document->undoManager());
        f.canvas.setSelectedObjects({ f.rect });
        // Deleted ahead of the fixture, whose canvas is its parent.
        delete kept;
    }

    // Each row takes one of the two branches below: true makes storing fail, false makes removing
    // fail.
    void storageFailuresAreShown_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::newRow("create in an unwritable folder") << true;
        QTest::newRow("remove a vanished file") << false;
    }
    void storageFailuresAreShown()
    {
        QFETCH(bool, creating);
        Fixture f;
        const QString userFolder = manager()->userObjectTemplatesDirectoryURL().toLocalFile();
        ObjectTemplatesWidget* widget = f.open();
        f.canvas.setSelectedObjects({ f.rect });
        if (creating) {
            // A file where the folder should be: nothing can be stored.
            QDir(userFolder).removeRecursively();
            // A plain file at the folder's path blocks writing even for an administrator, whom
            // folder permissions would not stop.
            QFile blocker(userFolder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            widget->createTemplate();
            // Cleared at once, so that the folder can be made again at the end.
            QFile::remove(userFolder);
        } else {
            widget->createTemplate();
            QVERIFY(widget->selectedTemplate());
            // The template is stored properly first and its file taken away behind the manager's
            // back, so the removal finds nothing to delete.
            QDir(userFolder).removeRecursively();
            widget->remove();
        }
        QVERIFY(widget->failureAlert());
        // The alert may appear only once the event loop runs, so its visibility is waited for.
        QTRY_VERIFY(widget->failureAlert()->isVisible());
        QCOMPARE(widget->failureAlert()->text(),
                 localized(creating ? QStringLiteral("_ObjectTemplatesWidget_CreateFailedMessage")
                                    : QStringLiteral("_ObjectTemplatesWidget_RemoveFailedMessage")));
        // In the removing row a template was selected before, and the selection is dropped
        // although the removal failed.
        QVERIFY(!widget->selectedTemplate());
        widget->failureAlert()->done(0);
        // Both rows destroyed the folder. It is put back for whatever runs next.
        QDir().mkpath(userFolder);
    }
};

QTEST_MAIN(TestObjectTemplates)
#include "tst_objecttemplates.moc"
