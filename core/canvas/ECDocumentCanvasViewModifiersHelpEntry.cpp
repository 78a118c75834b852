// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"

#include <QStringList>

#include <atomic>

namespace {
// Keeps the modifier hints of one gesture and marks which of them apply to the keys held now. A
// level creates its entries in addEntry and is their QObject parent, so they are destroyed with
// it; updateForModifiers then rewrites their active marks. This counter is shared by all entries:
// it starts at 1, and its atomic increment gives no number twice, even across threads.
std::atomic<qint64> nextEntryNumber { 1 };
}

ECDocumentCanvasViewModifiersHelpEntry::ECDocumentCanvasViewModifiersHelpEntry(int modifierMask, const QString& label,
                                                                               QObject* parent)
    : QObject(parent)
    , m_mask(modifierMask)
    , m_label(label)
    , m_number(nextEntryNumber++)
{
}

QString ECDocumentCanvasViewModifiersHelpEntry::stringForModifierMask(int mask)
{
    // Keys are added in this fixed order, so Shift|Ctrl reads "Ctrl+Shift" however the mask was
    // built; a mask of 0 gives an empty string.
    QStringList keys;
    if (mask & Qt::ControlModifier)
        keys << QStringLiteral("Ctrl");
    if (mask & Qt::ShiftModifier)
        keys << QStringLiteral("Shift");
    if (mask & Qt::AltModifier)
        keys << QStringLiteral("Alt");
    if (mask & Qt::MetaModifier)
        keys << QStringLiteral("Super");
    return keys.join(QLatin1Char('+'));
}

ECDocumentCanvasViewModifiersHelp::ECDocumentCanvasViewModifiersHelp(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

void ECDocumentCanvasViewModifiersHelp::addEntry(int modifierMask, const QString& label)
{
    m_entries.append(new ECDocumentCanvasViewModifiersHelpEntry(modifierMask, label, this));
}

QList<QObject*> ECDocumentCanvasViewModifiersHelp::helpEntryObjects() const
{
    QList<QObject*> list;
    for (ECDocumentCanvasViewModifiersHelpEntry* entry : m_entries)
        list.append(entry);
    return list;
}

bool ECDocumentCanvasViewModifiersHelp::updateForModifiers(int held)
{
    bool changed = false;
    for (ECDocumentCanvasViewModifiersHelpEntry* entry : m_entries) {
        // Further held keys do not matter: with Ctrl+Shift held, an entry for Shift is active as
        // well as one for Ctrl+Shift. Without the zero test a mask of 0 would match any keys.
        const bool active = entry->modifierMask() != 0 && (held & entry->modifierMask()) == entry->modifierMask();
        if (active != entry->isActive()) {
            entry->setIsActive(active);
            changed = true;
        }
    }
    return changed;
}
