// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"

// Stores the identifier, label and icon that describe one tool to the user interface; what the
// tool does is left to the mode that offers it.
ECDocumentCanvasViewSingleObjectTool::ECDocumentCanvasViewSingleObjectTool(const QString& identifier,
                                                                           const QString& label, const QIcon& icon,
                                                                           QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
    , m_label(label)
    , m_icon(icon)
{
}
