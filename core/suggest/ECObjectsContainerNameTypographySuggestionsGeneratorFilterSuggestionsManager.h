// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;

// Effect variants of a result: the base unchanged, then shadows, outlines, gradients, relief
// and glows made with the real filters, plus the built-in presets of those kinds that suit
// text. A variant that would look like the base or an earlier one is left out.
class ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager : public QObject {
    Q_OBJECT
public:
    using CompletionHandler = std::function<void(const QList<ECTypographyResultPtr>&)>;

    explicit ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager(
        const ECTypographyResultPtr& baseResult, QObject* parent = nullptr);
    ~ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager() override;
    bool isGenerating() const;

    ECTypographyResultPtr baseResult() const { return m_base; }
    // Builds the variants a few at a time on the main thread; the handler runs there once.
    void generateWithCompletionHandler(CompletionHandler handler);
    void teardown();
    // The name of each variant of the last generation, in order ("base", "drop shadow", …,
    // or the preset's name).
    QStringList variantNames() const { return m_names; }
    qint64 longestSliceMilliseconds() const { return m_longestSlice; }

private:
    struct Recipe {
        QString name;
        std::function<void(ECObjectsContainer*)> apply;
    };
    QList<Recipe> recipes() const;
    void runSlice();
    void looksRendered();

    ECTypographyResultPtr m_base;
    QList<Recipe> m_pending;
    QList<ECTypographyResultPtr> m_results;
    QList<ECObjectsContainer*> m_boards; // made, waiting for their looks
    QFutureWatcher<QImage>* m_watcher = nullptr;
    QStringList m_names;
    CompletionHandler m_handler;
    QTimer* m_timer = nullptr;
    qint64 m_longestSlice = 0;
    bool m_tornDown = false;
};
