// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/toolkit/SpinnerView.h"

#include <QTimer>

// Makes the canvas's progress spinner on demand and shows it only when a rebuild is still running
// after a delay. updateCanvasViewProgressIndicator() starts a single-shot timer, and the timer's
// handler brings the spinner in line with the rebuild state read at that moment. The getter makes
// spinner and timer together, so until it has run the update does nothing.
SpinnerView* MainWindow::canvasViewProgressIndicator()
{
    if (!m_canvasViewProgressIndicator && m_canvasOuterContainerView) {
        auto* spinner = new SpinnerView(m_canvasOuterContainerView);
        spinner->setObjectName(QStringLiteral("canvasViewProgressIndicator"));
        spinner->setDisplayedWhenStopped(false);
        spinner->hide();
        m_canvasViewProgressIndicator = spinner;
        m_delayedUpdateCanvasViewProgressIndicatorTimer = new QTimer(this);
        m_delayedUpdateCanvasViewProgressIndicatorTimer->setSingleShot(true);
        m_delayedUpdateCanvasViewProgressIndicatorTimer->setInterval(ProgressIndicatorDelayMs);
        connect(m_delayedUpdateCanvasViewProgressIndicatorTimer, &QTimer::timeout, this, [this]() {
            if (!m_canvasViewProgressIndicator || !m_documentCanvasView)
                return;
            // Read when the timer fires: a rebuild that began and ended meanwhile shows nothing.
            const bool rebuilding = m_documentCanvasView->anyObjectContainerLayerCompositorIsRebuilding();
            // True only when the spinner is out of step: hidden during a rebuild, or not hidden
            // without one. A running animation is thus not started again.
            if (m_canvasViewProgressIndicator->isHidden() != !rebuilding) {
                m_canvasViewProgressIndicator->setVisible(rebuilding);
                if (rebuilding)
                    m_canvasViewProgressIndicator->startAnimation();
                else
                    m_canvasViewProgressIndicator->stopAnimation();
            }
        });
        layoutCanvasOuterContainerView();
    }
    return m_canvasViewProgressIndicator;
}

void MainWindow::updateCanvasViewProgressIndicator()
{
    // A running timer is left alone, so a stream of calls cannot keep pushing the check back.
    if (!m_canvasViewProgressIndicator || !m_delayedUpdateCanvasViewProgressIndicatorTimer
        || m_delayedUpdateCanvasViewProgressIndicatorTimer->isActive())
        return;
    m_delayedUpdateCanvasViewProgressIndicatorTimer->start();
}
