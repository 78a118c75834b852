// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/objects/ECTextObject.h"

#include <QObject>
#include <QPainterPath>
#include <QPointer>

class ECDocumentCanvasView;

/*
 * Tool mode 7: letters of a text object running along another object's outline. Tools:
 * "pickObject" (click an object of the same artboard: the letters follow it) and
 * "moveAlong" (drag along the guide to move where the letters start). The action detaches
 * the letters again. Each click and each drag is one undo step.
 */
class ECAlignLettersToObjectSingleObjectToolsModeAdaptor : public QObject,
                                                           public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
    Q_PROPERTY(QObject* guideObject READ guideObject WRITE setGuideObject)
    Q_PROPERTY(double alignmentOffset READ alignmentOffset WRITE setAlignmentOffset)
    Q_PROPERTY(
        QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas READ customPropertyEditDictionary)

public:
    // nullptr unless the object is a text object.
    static ECAlignLettersToObjectSingleObjectToolsModeAdaptor* adaptorForObject(ECDocumentCanvasView* canvas,
                                                                                ECBaseObject* object);
    ECAlignLettersToObjectSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas, ECTextObject* text);
    ~ECAlignLettersToObjectSingleObjectToolsModeAdaptor() override;

    ECTextObject* textObject() const { return m_text.data(); }
    QObject* guideObject() const;
    // An object that cannot guide letters is refused (nothing changes).
    void setGuideObject(QObject* object);
    double alignmentOffset() const;
    void setAlignmentOffset(double offset);
    // The objects of the artboard that can guide the letters.
    QList<ECBaseObject*> candidateGuideObjects() const;
    // Where along the guide (0..1) lies nearest to a point of the artboard.
    double guideOffsetNearestToPoint(const QPointF& containerPoint) const;

    Q_INVOKABLE void detachLetters();

    // ECDocumentCanvasViewSingleObjectToolsModeProtocol
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_text.data(); }
    QList<ECDocumentCanvasViewSingleObjectTool*> availableTools() const override;
    QString toolIdentifierToSelectFirst() const override { return QStringLiteral("pickObject"); }
    QVariantList availableToolActions() const override;
    QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const override;
    QList<QObject*> objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const override;
    QVariantList customPropertyEditDictionary() const
    {
        return customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(m_canvas);
    }

    bool mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter) override;
    void modeWillEnd(ECDocumentCanvasView* canvas) override;

signals:
    void valueChanged(const QString& key);

private:
    // The guide's outline in artboard coordinates (empty when detached).
    QPainterPath guideInContainer() const;
    QString currentToolIdentifier() const;
    void endDrag();

    QPointer<ECDocumentCanvasView> m_canvas;
    QPointer<ECTextObject> m_text;
    QList<ECDocumentCanvasViewSingleObjectTool*> m_tools;
    bool m_dragging = false;
};
