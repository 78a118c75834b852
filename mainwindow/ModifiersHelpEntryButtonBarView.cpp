// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/ModifiersHelpEntryButtonBarView.h"

#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

// Draws one hint as a single line, the modifier text followed by its label. The constructor copies
// both texts from the entry; a null entry leaves them empty, which gives a width of 0 and paints
// nothing. requiredWidth and paintEvent use the same fonts and the same gap of 4, so a change to
// one must be made in the other.
ModifiersHelpEntryButtonBarView::ModifiersHelpEntryButtonBarView(ECDocumentCanvasViewModifiersHelpEntry* entry,
                                                                 QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
{
    if (entry) {
        m_modifierText = ECDocumentCanvasViewModifiersHelpEntry::stringForModifierMask(entry->modifierMask());
        m_label = entry->label();
    }
    resize(100, 100);
}

QFont ModifiersHelpEntryButtonBarView::labelFont()
{
    // The pixel size is fixed, so only the family and style follow the application font.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

QFont ModifiersHelpEntryButtonBarView::modifiersFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    return font;
}

double ModifiersHelpEntryButtonBarView::modifierWidth() const
{
    return m_modifierText.isEmpty() ? 0.0 : QFontMetricsF(modifiersFont()).horizontalAdvance(m_modifierText);
}

int ModifiersHelpEntryButtonBarView::requiredWidth() const
{
    const double label = m_label.isEmpty() ? 0.0 : QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    // The gap only separates two texts; one alone needs none.
    const double gap = (!m_modifierText.isEmpty() && !m_label.isEmpty()) ? 4.0 : 0.0;
    // The cast drops the fraction: 20.5 for the keys, 4 for the gap and 30.7 for the label make
    // 55.2, returned as 55.
    return std::max(0, int(modifierWidth() + gap + label));
}

void ModifiersHelpEntryButtonBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRectF bounds = rect();
    double x = 0;
    if (!m_modifierText.isEmpty()) {
        p.setFont(modifiersFont());
        const double h = QFontMetricsF(modifiersFont()).height();
        p.drawText(QRectF(0, (bounds.height() - h) / 2, bounds.width(), h),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_modifierText);
        // The label starts after the keys and the gap; without keys x stays 0.
        x = modifierWidth() + 4;
    }
    if (!m_label.isEmpty()) {
        p.setFont(labelFont());
        const double h = QFontMetricsF(labelFont()).height();
        // A view narrower than the keys would give a negative width, so it is held at 0.
        p.drawText(QRectF(x, (bounds.height() - h) / 2, std::max(0.0, bounds.width() - x), h),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }
}
