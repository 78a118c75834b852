// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_LayersFixture.h"

#include "core/model/objects/ECInstanceObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"

#include <QTest>

#include <QUndoStack>
#include <functional>

// Builds a small document tree of rectangles and nested groups, shows it in a layers panel, and
// lets tests address objects by short names. The constructor fills the name table and the
// document, empties the undo stack, then wires canvas, container and panel together. The lookups
// turn names into objects or rows and back, while the two string dumps render the model and the
// panel as text that can be compared. A separate defaults class installs its own preference store
// for as long as it lives.
static ECBaseObject* makeRect(const QString& name, double x)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    object->setFrame(QRectF(x, 20, 40, 30));
    object->setUserName(name);
    return object;
}

LayersFixture::LayersFixture(int extraObjects, int extras)
{
    LayersContentView::registerPanelClass();
    document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    // The x offset is computed before the insert, so A lands at 0, B at 10 and H1 at 40.
    for (const char* name : { "A", "B", "G1", "G2", "H1" })
        objects.insert(QString::fromLatin1(name), makeRect(QString::fromLatin1(name), 10 * objects.size()));
    // H is filled and registered first because G takes it as its third child, giving two levels of
    // nesting.
    auto* h = new ECGroupObject();
    h->addSubObject(objects.value("H1"));
    h->setUserName("H");
    objects.insert("H", h);
    auto* g = new ECGroupObject();
    g->addSubObject(objects.value("G1"));
    g->addSubObject(objects.value("G2"));
    g->addSubObject(h);
    g->setUserName("G");
    objects.insert("G", g);
    artboard()->addObject(objects.value("A"));
    artboard()->addObject(g);
    artboard()->addObject(objects.value("B"));
    for (int i = 0; i < extraObjects; ++i) {
        const QString name = QStringLiteral("X%1").arg(i);
        objects.insert(name, makeRect(name, i));
        artboard()->addObject(objects.value(name));
    }
    // Stored before a second container can be added, so the name "artboard" stays bound to this
    // one.
    firstArtboard = artboard();
    if (extras & SecondArtboard) {
        secondArtboard = new ECObjectsContainer(document);
        document->addObjectsContainer(secondArtboard, true);
        for (const char* name : { "C", "D" }) {
            // With no extra objects the table already holds seven entries here, so C gets x = 70
            // and D gets x = 80.
            objects.insert(QString::fromLatin1(name), makeRect(QString::fromLatin1(name), 10 * objects.size()));
            secondArtboard->addObject(objects.value(QString::fromLatin1(name)));
        }
        auto* instance = new ECInstanceObject();
        instance->setFrame(QRectF(60, 60, 40, 40));
        instance->setUserName("IG");
        secondArtboard->addObject(instance);
        instance->setRootObjectOfInstance(g);
        objects.insert("IG", instance);
    }
    // The set-up is no step the tests could undo.
    ECUndo::closeImplicitGroup(document->undoManager());
    document->undoManager()->clear();

    canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->resize(400, 300);
    canvas->setDocument(document);
    container = std::make_unique<ContainerView>();
    container->resize(320, 700);
    container->setDocumentCanvasView(canvas.get());
    container->setContentViewClassNames({ QStringLiteral("LayersContentView") });
    container->setDocument(document);
    container->show();
    // An empty view list or a view of another class leaves panel null; row(), rowsAndLevels() and
    // click() need it set.
    panel = qobject_cast<LayersContentView*>(container->allContentViews().value(0));
    if (panel)
        panel->rebuildRowsAnimated(false);
}

// Takes things down in reverse order of set-up: the container refers to the canvas, and both refer
// to the document, which goes last.
LayersFixture::~LayersFixture()
{
    container->teardown();
    container.reset();
    canvas->teardown();
    canvas.reset();
    document->teardown();
    delete document;
}

// Looks up the key given at set-up; an unknown name yields null, as does "artboard2" when that
// container was not requested.
QObject* LayersFixture::named(const QString& name) const
{
    if (name == QLatin1String("artboard"))
        return firstArtboard;
    if (name == QLatin1String("artboard2"))
        return secondArtboard;
    return objects.value(name);
}

QString LayersFixture::nameOf(const QObject* object) const
{
    if (!object)
        return QStringLiteral("-");
    if (object == firstArtboard)
        return QStringLiteral("artboard");
    if (secondArtboard && object == secondArtboard)
        return QStringLiteral("artboard2");
    // Reads the current user name, so a renamed object reports its new name here while named()
    // still finds it under the old key.
    if (auto* base = qobject_cast<const ECBaseObject*>(object))
        return base->userName();
    return QStringLiteral("?");
}

QString LayersFixture::structure() const
{
    QStringList parts;
    // Writes a parent's line before descending into its groups. A container listing A, G, B gives
    // "artboard: A G B | G: G1 G2 H | H: H1".
    std::function<void(const QObject*, const QList<ECBaseObject*>&)> walk
        = [&](const QObject* parent, const QList<ECBaseObject*>& children) {
              QStringList names;
              for (ECBaseObject* child : children)
                  names.append(nameOf(child));
              parts.append(nameOf(parent) + QStringLiteral(": ") + names.join(QLatin1Char(' ')));
              for (ECBaseObject* child : children)
                  if (auto* group = qobject_cast<ECGroupObject*>(child))
                      walk(group, group->subObjects());
          };
    for (ECObjectsContainer* container : document->objectsContainers())
        walk(container, container->objects());
    return parts.join(QStringLiteral(" | "));
}

LayersContentViewBaseRowView* LayersFixture::row(const QString& name) const
{
    return panel->findRowForObject(named(name));
}

QStringList LayersFixture::rowsAndLevels() const
{
    QStringList result;
    // Follows the panel's own row order; a row for G1 at level 2 becomes "G1@2".
    for (LayersContentViewBaseRowView* row : panel->currentRows()) {
        const QString name = nameOf(row->representedObject());
        result.append(QStringLiteral("%1@%2").arg(name).arg(row->rowLevel()));
    }
    return result;
}

// Calls the panel's handler directly, without sending a mouse event, and looks the row up afresh
// on each call.
void LayersFixture::click(const QString& name, Qt::KeyboardModifiers modifiers)
{
    panel->rowHasBeenClicked(row(name), 1, modifiers);
}

LayersTestDefaults::LayersTestDefaults()
{
    defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
    ECPreferenceController::setStandardUserDefaults(defaults.get());
    defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
}

// Runs before the members are destroyed, so the controller drops its pointer while the store still
// exists.
LayersTestDefaults::~LayersTestDefaults() { ECPreferenceController::setStandardUserDefaults(nullptr); }
