// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QScrollArea>

// A scroll area whose scroll bars follow the look: a dark knob on the light look, a light
// knob otherwise, re-applied when the general tint or the style's scroll-bar kind changes.
class VibrancyScrollView : public QScrollArea {
    Q_OBJECT
public:
    enum KnobStyle { KnobStyleDefault = 0, KnobStyleDark = 1, KnobStyleLight = 2 };

    explicit VibrancyScrollView(QWidget* parent = nullptr);
    ~VibrancyScrollView() override;

    int knobStyle() const { return m_knobStyle; }
    // Overlay (transient) scroll bars as opposed to legacy ones.
    bool usesOverlayScrollers() const;
    void appearanceChanged();
    void scrollerStyleChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initializeIfNecessary();

    NotificationCenter::Token m_tintObservation;
    int m_knobStyle = KnobStyleDefault;
    bool m_hasBeenInitialized = false;
    bool m_applying = false;
};
