// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ConfigurableObjectsContainerPresetWindowController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(presetWindow, "emblara.presetwindow")

namespace {

ConfigurableObjectsContainerPresetWindowController::OpenObserver& openObserver()
{
    static ConfigurableObjectsContainerPresetWindowController::OpenObserver observer;
    return observer;
}

} // namespace

ConfigurableObjectsContainerPresetWindowController::ConfigurableObjectsContainerPresetWindowController(const QString& presetClassName,
                                                                                                       QObject* parent)
    : QObject(parent), m_presetClassName(presetClassName)
{
}

ConfigurableObjectsContainerPresetWindowController*
ConfigurableObjectsContainerPresetWindowController::initWithPresetClass(const QString& presetClassName)
{
    return new ConfigurableObjectsContainerPresetWindowController(presetClassName);
}

void ConfigurableObjectsContainerPresetWindowController::setOpenObserver(OpenObserver observer) { openObserver() = std::move(observer); }

void ConfigurableObjectsContainerPresetWindowController::open()
{
    if (openObserver())
        openObserver()(this);
    qCInfo(presetWindow, "The configurable preset window is not available yet (%s)", qPrintable(m_presetClassName));
    // Nothing keeps a window open, so nothing keeps the controller.
    deleteLater();
}
