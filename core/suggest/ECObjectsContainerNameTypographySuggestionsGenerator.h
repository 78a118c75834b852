// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorInput.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QVariantList>

#include <functional>

class ECBaseObject;
class ECDocument;
class ECObjectsContainer;
class QTimer;

// How one design is made: its category, the arrangement of its lines and shapes, and the
// type it is set in.
struct ECTypographyDesignTemplate {
    QString category;
    QString layout; // line, stacked, monogram-disc, monogram-hexagon, monogram-shield, badge-…
    QString family;
    QString style; // the name's style
    QString lightStyle; // the tagline's style
    int caseMode = 0; // 0 as typed, 1 upper, 2 lower, 3 first letter of each word upper
    double tracking = 0; // em
    int palette = 0;
};

// What the flow knows of a letter of a design: where it is and how it is set.
struct ECTypographyAdditionalLetterInformation {
    bool isValid = false;
    QString character; // as set (after the design's case)
    QRectF box; // its advance × the line's ascent and descent (artboard coordinates)
    QRectF inkRect; // its glyph's bounds
    double baseline = 0;
    QString fontFamily;
    QString fontStyleName;
    double fontSize = 0;
    QColor fill;
    // A detached copy of the object that shows it, whose filters a replacement carries.
    QSharedPointer<const ECBaseObject> styleSource;
};

class ECObjectsContainerNameTypographySuggestionsGeneratorResult;
using ECTypographyResultPtr = QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorResult>;
Q_DECLARE_METATYPE(ECTypographyResultPtr)

// One design. Its artboard belongs to no document and does not change after it is handed
// out, so worker threads may render it.
class ECObjectsContainerNameTypographySuggestionsGeneratorResult {
public:
    struct LetterPlacement {
        ECBaseObject* object = nullptr; // the text object (or replacement) that shows it
        int index = -1; // its letter index in that text; -1 for a replacement
        QRectF rect; // artboard coordinates
        ECTypographyAdditionalLetterInformation info;
    };

    ~ECObjectsContainerNameTypographySuggestionsGeneratorResult();

    // Builds a design; null when the input holds nothing to set. Main thread.
    static ECTypographyResultPtr build(const ECObjectsContainerNameTypographySuggestionsGeneratorInput* input,
                                       const ECTypographyDesignTemplate& designTemplate,
                                       const QHash<quint64, ECTypographyInputLetterPtr>& substitutions = {});

    ECObjectsContainer* resultObjectsContainer() const { return m_container; }
    // A document around a copy of the artboard, made on first use (main thread).
    ECDocument* documentToUseForPreview() const;
    ECTypographyAdditionalLetterInformation additionalLetterInformationForInputComponentLetter(
        const ECTypographyInputLetterPtr& letter) const;

    const ECObjectsContainerNameTypographySuggestionsGeneratorInput* input() const { return m_input.data(); }
    ECTypographyDesignTemplate designTemplate() const { return m_template; }
    QString categoryName() const { return m_template.category; }
    QHash<quint64, ECTypographyInputLetterPtr> substitutions() const { return m_substitutions; }
    QHash<quint64, LetterPlacement> letterMap() const { return m_letterMap; }
    // The input's letters in design order (name, initials, tagline) that the design shows.
    QList<ECTypographyInputLetterPtr> shownLetters() const { return m_shownLetters; }
    // A result with another artboard (a variant); the letter map is kept by identifier.
    ECTypographyResultPtr resultWithObjectsContainer(ECObjectsContainer* container) const;

private:
    ECObjectsContainerNameTypographySuggestionsGeneratorResult() = default;

    QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInput> m_input;
    ECTypographyDesignTemplate m_template;
    QHash<quint64, ECTypographyInputLetterPtr> m_substitutions;
    QHash<quint64, LetterPlacement> m_letterMap;
    QList<ECTypographyInputLetterPtr> m_shownLetters;
    ECObjectsContainer* m_container = nullptr;
    mutable QPointer<ECDocument> m_previewDocument;
};

// Makes typographic logo designs from a name, initials and a tagline, grouped by category.
class ECObjectsContainerNameTypographySuggestionsGenerator : public QObject {
    Q_OBJECT
public:
    using CompletionHandler = std::function<void(const QList<ECTypographyResultPtr>&)>;

    // Keeps a copy of the input: later typing does not change what is generated.
    explicit ECObjectsContainerNameTypographySuggestionsGenerator(
        const ECObjectsContainerNameTypographySuggestionsGeneratorInput* input, QObject* parent = nullptr);
    ~ECObjectsContainerNameTypographySuggestionsGenerator() override;

    // Builds the designs a few at a time on the main thread and calls the handler there once
    // with all of them. A second call while one runs replaces the handler.
    void generateWithCompletionHandler(CompletionHandler handler);
    bool isGenerating() const;
    // Stops the work; the handler is never called after this.
    void teardown();
    // The longest time one slice of work held the main thread, in ms.
    qint64 longestSliceMilliseconds() const { return m_longestSlice; }

    // [{"categoryName": string, "results": [ECTypographyResultPtr…]}] in category order.
    static QVariantList orderedResultDictionaryByCategoryName(const QList<ECTypographyResultPtr>& results);
    static QStringList categoryOrder();
    // The templates whose fonts are installed, in category order.
    static QList<ECTypographyDesignTemplate> availableTemplates();
    // True when the family is installed and has the style.
    static bool fontIsInstalled(const QString& family, const QString& style);

private:
    void runSlice();

    QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInput> m_input;
    QList<ECTypographyDesignTemplate> m_pending;
    QList<ECTypographyResultPtr> m_results;
    CompletionHandler m_handler;
    QTimer* m_timer = nullptr;
    qint64 m_longestSlice = 0;
    bool m_tornDown = false;
};
