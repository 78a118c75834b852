// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"

// One modifier-key hint of the canvas bar while the user drags: the keys in a larger font,
// then what they do.
class ModifiersHelpEntryButtonBarView : public QWidget {
    Q_OBJECT
public:
    explicit ModifiersHelpEntryButtonBarView(ECDocumentCanvasViewModifiersHelpEntry* entry, QWidget* parent = nullptr);

    ECDocumentCanvasViewModifiersHelpEntry* entry() const { return m_entry; }
    QString modifierText() const { return m_modifierText; }
    QString label() const { return m_label; }
    // Modifier text width + 4 + label width, truncated; never negative.
    int requiredWidth() const;
    static QFont labelFont();
    static QFont modifiersFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double modifierWidth() const;

    QPointer<ECDocumentCanvasViewModifiersHelpEntry> m_entry;
    // Copies: the canvas may drop its help stack while the bar still shows the view.
    QString m_modifierText;
    QString m_label;
};
