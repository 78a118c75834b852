// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/KTBasePreferencePane.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

// Registers the four panes and their interface files (once).
void registerPreferencePaneClasses();

// The label's text is derived from the popup's choice and the system's tint, so it is recomputed
// when either changes and isn't stored anywhere else.
class PreferencePaneGeneral : public KTBasePreferencePane {
    Q_OBJECT
public:
    // Must stay equal to the name used for this pane in registerPreferencePaneClasses().
    QString interfaceName() const override { return QStringLiteral("PreferencePaneGeneral"); }
    QIcon icon() const override;
    QString name() const override;
    void interfaceDidLoad() override;

    // Public because the builder, a free function, fills them in. They don't own the widgets and
    // turn null when the view is deleted.
    QPointer<QComboBox> appearancePopupButton;
    QPointer<QLabel> appearanceUsingSystemAppearanceLabel;

private:
    void updateSystemAppearanceLabel();
};

class PreferencePaneLayout : public KTBasePreferencePane {
    Q_OBJECT
public:
    QString interfaceName() const override { return QStringLiteral("PreferencePaneLayout"); }
    QIcon icon() const override;
    QString name() const override;
    void setDefaultPreferences() override;
};

class PreferencePaneRendering : public KTBasePreferencePane {
    Q_OBJECT
public:
    QString interfaceName() const override { return QStringLiteral("PreferencePaneRendering"); }
    QIcon icon() const override;
    QString name() const override;
    void interfaceDidLoad() override;

    // Set by the builder before interfaceDidLoad() goes through them.
    QPointer<QComboBox> standardDensityAAModePopup;
    QPointer<QComboBox> highDensityAAModePopup;
};

// Needs no widget pointers: its controls are bound to their defaults while being built, and no
// later step touches them.
class PreferencePaneClipboard : public KTBasePreferencePane {
    Q_OBJECT
public:
    QString interfaceName() const override { return QStringLiteral("PreferencePaneClipboard"); }
    QIcon icon() const override;
    QString name() const override;
};
