// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The window in which the user configures one configurable preset and makes a document of it.
// Made with the preset's class name; open() shows it. (The window itself is not built yet.)
class ConfigurableObjectsContainerPresetWindowController : public QObject {
    Q_OBJECT
public:
    explicit ConfigurableObjectsContainerPresetWindowController(const QString& presetClassName, QObject* parent = nullptr);
    static ConfigurableObjectsContainerPresetWindowController* initWithPresetClass(const QString& presetClassName);

    QString presetClassName() const { return m_presetClassName; }
    void open();
    bool isOpen() const { return m_isOpen; }

    // Tests watch what open() is asked for.
    using OpenObserver = std::function<void(ConfigurableObjectsContainerPresetWindowController*)>;
    static void setOpenObserver(OpenObserver observer);

private:
    QString m_presetClassName;
    bool m_isOpen = false;
};
