// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerDelegate.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

#include <memory>

// A document with one artboard whose colours the picker edits. Handles made here belong to
// `owner`, which goes before the document.
struct ColorBoard {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    QObject owner;

    ECColorsContainer* colors() const { return document->primaryObjectsContainer()->colorsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
    void settle() const { ECUndo::closeImplicitGroup(stack()); }
    ECColorHandle* handleOn(float r, float g, float b)
    {
        auto* handle = new ECColorHandle(colors(), nullptr, &owner);
        handle->setColor(colors()->colorMatchingOrAdding(r, g, b, 1));
        return handle;
    }
    // A user colour nothing points at.
    ECColor* userColor(float r, float g, float b)
    {
        ECColor* color = colors()->newColor();
        color->setIsUserCreated(true);
        color->setR(r, g, b, 1);
        return color;
    }
    // Starts the undo history afresh.
    void clearHistory() const
    {
        settle();
        stack()->clear();
    }
};

// Records the delegate calls in order.
class RecordingPickerDelegate : public ColorPickerDelegate {
public:
    QStringList calls;
    bool showColors = true;
    void colorPickerWillBeginChangingColorHandle(ColorPickerView*) override { calls << QStringLiteral("will"); }
    void colorPickerDidChangeColorHandle(ColorPickerView*) override { calls << QStringLiteral("did"); }
    void colorPickerDidEndChangingColorHandle(ColorPickerView*) override { calls << QStringLiteral("end"); }
    bool colorPickerShowColorsFromCanvasIfPossible(ColorPickerView*) override { return showColors; }
};

// A press, moves and a release, as a mouse drag makes them.
inline void dragAcross(QWidget* widget, const QList<QPoint>& points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(widget, Qt::LeftButton, modifiers, points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        QTest::mouseMove(widget, points[i]);
    QTest::mouseRelease(widget, Qt::LeftButton, modifiers, points.last());
}
