// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ECObjectsContainer;

// One recoloured version of an artboard: its own deep copy of the artboard (in no document,
// so nothing done to it reaches an undo stack), the colours that drive it and a name for it.
class ECObjectsContainerColorDesignSuggestion : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECObjectsContainer.h")
    Q_PROPERTY(ECObjectsContainer* objectsContainer READ objectsContainer STORED false)
    Q_PROPERTY(QString label READ label STORED false)

public:
    using AdjustableColor = ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor;

    // Takes ownership of the artboard.
    ECObjectsContainerColorDesignSuggestion(ECObjectsContainer* container, const QString& label,
                                            QObject* parent = nullptr);
    ~ECObjectsContainerColorDesignSuggestion() override;

    ECObjectsContainer* objectsContainer() const { return m_container; }
    // Hands the artboard to another owner (a preview document); the suggestion keeps
    // pointing at it while it lives.
    ECObjectsContainer* releaseObjectsContainer();
    QString label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    QList<AdjustableColor*> adjustableColors() const { return m_adjustableColors; }
    // Takes ownership; the colour is bound to this suggestion's artboard.
    void appendAdjustableColor(AdjustableColor* color);
    // Deep: a new artboard, and adjustable colours bound to it.
    ECObjectsContainerColorDesignSuggestion* copy(QObject* parent = nullptr) const;

private:
    QPointer<ECObjectsContainer> m_container;
    bool m_ownsContainer = true;
    QString m_label;
    QList<AdjustableColor*> m_adjustableColors;
};
