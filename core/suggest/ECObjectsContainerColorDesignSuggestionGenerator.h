// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerColorDesignSuggestion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

#include <memory>

class ECDocument;
class ECObjectsContainer;
class ECObjectsContainerColorDesignSuggestionGenerator;

class ECObjectsContainerColorDesignSuggestionGeneratorDelegate {
public:
    virtual ~ECObjectsContainerColorDesignSuggestionGeneratorDelegate() = default;
    // A new set: suggestions() and adjustableColors() are new objects.
    virtual void designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(
        ECObjectsContainerColorDesignSuggestionGenerator*)
    {
    }
    // The same suggestions with changed colours.
    virtual void designSuggestionGeneratorDelegateDidUpdateSuggestions(
        ECObjectsContainerColorDesignSuggestionGenerator*)
    {
    }
};

// Makes recoloured versions of an artboard from its own colours. The used colours are
// clustered by how alike they look; each suggestion gives every cluster a new colour by the
// hue mode and the randomize flags, and the members follow with their offsets. Everything
// happens on the main thread; the delegate is told at most once per event-loop turn.
//
// Hue modes: 0 free (a hue of its own per cluster), 1 shift (one rotation for all, keeping
// their relations), 2 analogous (within 30° of a base hue), 3 complementary (base and its
// opposite), 4 triadic (three hues 120° apart), 5 monochrome (one hue).
// Auto-fill modes: 0 recolour every cluster, 1 keep black, white and greys (they start
// fixed), 2 tint them lightly towards the main hue.
class ECObjectsContainerColorDesignSuggestionGenerator : public QObject {
    Q_OBJECT

public:
    using AdjustableColor = ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor;
    using Suggestion = ECObjectsContainerColorDesignSuggestion;

    ECObjectsContainerColorDesignSuggestionGenerator(ECDocument* document, ECObjectsContainer* container,
                                                     ECObjectsContainerColorDesignSuggestionGeneratorDelegate* delegate,
                                                     QObject* parent = nullptr);
    ~ECObjectsContainerColorDesignSuggestionGenerator() override;

    // Whether a colour of the artboard's colours is used by one of its objects.
    static bool canGenerateSuggestionsForObjectsContainer(const ECObjectsContainer* container);
    // Colour distance as people see it: CIE76 ΔE / 100, 0..1.
    static double perceptualDistance(const QColor& a, const QColor& b);

    int suggestionsCount() const { return m_count; }
    void setSuggestionsCount(int count); // 1..30
    double colorSimilarityThreshold() const { return m_threshold; }
    void setColorSimilarityThreshold(double threshold); // 0..1
    int colorHueSuggestionMode() const { return m_hueMode; }
    void setColorHueSuggestionMode(int mode); // 0..5
    int autoFillMode() const { return m_autoFillMode; }
    void setAutoFillMode(int mode); // 0..2
    bool randomizeColorHue() const { return m_randomizeHue; }
    void setRandomizeColorHue(bool flag);
    bool randomizeColorSaturation() const { return m_randomizeSaturation; }
    void setRandomizeColorSaturation(bool flag);
    bool randomizeColorValue() const { return m_randomizeValue; }
    void setRandomizeColorValue(bool flag);

    // Makes the first set (reported through the delegate); setters after it regenerate.
    void start();
    // No regeneration and no delegate call after this.
    void stop();
    void regenerateNewSuggestions();

    QList<Suggestion*> suggestions() const { return m_suggestions; }
    // One per cluster, most used first.
    QList<AdjustableColor*> adjustableColors() const { return m_adjustableColors; }
    ECObjectsContainer* objectsContainer() const { return m_container; }

    // Writes the suggestion's colours into the artboard it was made from: one undo step.
    void applySuggestionToOriginalObjectsContainer(const Suggestion* suggestion);
    // Adds a copy of the suggestion's artboard to the document in free space (undoable);
    // answers the new artboard.
    ECObjectsContainer* applySuggestionToNewObjectsContainerInDocument(const Suggestion* suggestion);

private:
    void cluster();
    void makeAdjustableColors();
    void generate();
    void scheduleRegeneration();
    void scheduleUpdate();
    QColor randomizedColor(int clusterIndex, int rank, double baseHue, double shift);
    void adjustableColorChangedByUser(AdjustableColor* color);
    void adjustableColorRandomizeChanged(AdjustableColor* color);
    void clearSuggestions();

    QPointer<ECDocument> m_document;
    QPointer<ECObjectsContainer> m_container;
    ECObjectsContainerColorDesignSuggestionGeneratorDelegate* m_delegate = nullptr;
    int m_count = 7;
    double m_threshold = 0.2;
    int m_hueMode = 0;
    int m_autoFillMode = 1;
    bool m_randomizeHue = true;
    bool m_randomizeSaturation = false;
    bool m_randomizeValue = false;
    bool m_started = false;
    bool m_regenerationPending = false;
    bool m_reclusterPending = true;
    bool m_updatePending = false;
    bool m_applyingLiveChange = false;
    QRandomGenerator m_random;
    QList<std::shared_ptr<const ECColorDesignCluster>> m_clusters;
    AdjustableColor::PlainColors m_plainColors;
    QList<AdjustableColor*> m_adjustableColors;
    QList<Suggestion*> m_suggestions;
    // Per suggestion, the base hue it was made around (turns).
    QList<double> m_baseHues;
};
