// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "panelkit/ContainerView.h"
#include "panels/layers/LayersContentView.h"
#include "platform/foundation/UserDefaults.h"

#include <QHash>
#include <QTemporaryDir>

#include <memory>

// A document with one artboard holding, back to front:
//   A, G { G1, G2, H { H1 } }, B
// shown in a layers panel inside a container with a canvas. With SecondArtboard a second
// artboard ("artboard2") follows, holding C, D and an instance IG of G, back to front.
struct LayersFixture {
    enum Extra { SecondArtboard = 1 };
    explicit LayersFixture(int extraObjects = 0, int extras = 0);
    ~LayersFixture();

    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    ECObjectsContainer* artboard2() const { return secondArtboard; }
    // An object or artboard by name ("artboard", "artboard2").
    QObject* named(const QString& name) const;
    QString nameOf(const QObject* object) const;
    // Per parent, back to front: "artboard: A G B | G: G1 G2 H | ..." in document order.
    QString structure() const;
    ECBaseObject* object(const QString& name) const { return objects.value(name); }
    ECGroupObject* group(const QString& name) const { return qobject_cast<ECGroupObject*>(objects.value(name)); }
    LayersContentViewBaseRowView* row(const QString& name) const;
    // Row titles in display order with their levels, "name@level".
    QStringList rowsAndLevels() const;
    void click(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    ECDocument* document = nullptr;
    std::unique_ptr<ECDocumentCanvasView> canvas;
    std::unique_ptr<ContainerView> container;
    LayersContentView* panel = nullptr;
    QHash<QString, ECBaseObject*> objects;
    ECObjectsContainer* firstArtboard = nullptr;
    ECObjectsContainer* secondArtboard = nullptr;
};

// Switches animations off for the whole test program.
struct LayersTestDefaults {
    LayersTestDefaults();
    ~LayersTestDefaults();
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
};
