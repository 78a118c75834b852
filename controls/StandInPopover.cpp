// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/StandInPopover.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStandInPopover, "emblara.popovers")

void StandInPopover::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    m_attachedToView = view;
    m_requestedSize = withSize;
    m_preferredEdge = andPreferredEdge;
    notAvailable(view);
}

void StandInPopover::showAtCursorPositionInView(QWidget* view)
{
    m_attachedToView = view;
    m_shownAtCursor = true;
    notAvailable(view);
}

void StandInPopover::notAvailable(QWidget* view)
{
    // A child of the anchor's window until released, so the window's tests and tools see it.
    setParent(view ? view->window() : nullptr);
    qCInfo(lcStandInPopover, "%s is not available yet", metaObject()->className());
    deleteLater();
}
