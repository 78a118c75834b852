// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ConfigurableObjectsContainerPresetWindowControllerBottomBar.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

// Lays out three push buttons in a row and paints a half-transparent strip with a one-pixel
// separator behind them. The constructor connects no clicks, so the owner of the bar wires the
// buttons through their accessors. Both colours are read anew on each paint and nothing is cached,
// so the two event overrides only have to ask for a repaint.
ConfigurableObjectsContainerPresetWindowControllerBottomBar::
    ConfigurableObjectsContainerPresetWindowControllerBottomBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfigurableObjectsContainerPresetWindowControllerBottomBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);
    auto button = [this](const QString& key, const QString& name) {
        auto* b = new QPushButton(localized(key), this);
        b->setObjectName(name);
        // An auto-default button in a dialog takes over the Return key when it gets focus. With
        // this off, Return stays with the one button made default below.
        b->setAutoDefault(false);
        return b;
    };
    m_startOverButton = button(QStringLiteral("_ConfigurableObjectsContainerPresetWindow_StartOver"),
                               QStringLiteral("startOverButton"));
    m_discardButton
        = button(QStringLiteral("_ConfigurableObjectsContainerPresetWindow_Discard"), QStringLiteral("discardButton"));
    m_createDocumentButton = button(QStringLiteral("_ConfigurableObjectsContainerPresetWindow_CreateDocument"),
                                    QStringLiteral("createDocumentButton"));
    m_createDocumentButton->setDefault(true);
    layout->addWidget(m_startOverButton);
    // The stretch takes all spare width, which keeps Start Over at the left edge and the other two
    // at the right.
    layout->addStretch(1);
    layout->addWidget(m_discardButton);
    layout->addWidget(m_createDocumentButton);
}

QColor ConfigurableObjectsContainerPresetWindowControllerBottomBar::fillColorForGeneralTint(int tint)
{
    // Any tint other than the light one gets the black fill, unknown values included.
    return tint == ECAppearanceHelper::GeneralTintLight ? QColor(255, 255, 255, 128) : QColor(0, 0, 0, 128);
}

void ConfigurableObjectsContainerPresetWindowControllerBottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    painter.fillRect(rect(), fillColorForGeneralTint(appearance->generalTint()));
    // The line sits on the top edge, where the bar meets the canvas.
    painter.fillRect(QRect(0, 0, width(), 1), appearance->backgroundSeparatorColor(windowIsInActiveState(this)));
}

bool ConfigurableObjectsContainerPresetWindowControllerBottomBar::event(QEvent* event)
{
    // update() only schedules a paint, so the event still goes on to the base class.
    if (isWindowActiveStateChange(event))
        update();
    return QWidget::event(event);
}

void ConfigurableObjectsContainerPresetWindowControllerBottomBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
