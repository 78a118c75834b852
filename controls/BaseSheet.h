// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/KTBaseSheet.h"
#include "platform/foundation/NotificationCenter.h"

class QHBoxLayout;
class QPushButton;
class QWidget;

// The base of the application's sheets: takes the look of the general tint when its content
// is ready and whenever the tint changes.
class BaseSheet : public KTBaseSheet {
    Q_OBJECT
public:
    ~BaseSheet() override;

    // The size of a sheet that fills its parent window: the parent less 24 × 64 points
    // (less than zero without a parent, which the minimum size then catches).
    QSize initialSizeToFillWindowForSheet() const;
    static QSize sizeToFillWindow(const QSize& parentWindowSize) { return parentWindowSize - QSize(24, 64); }

protected:
    explicit BaseSheet(QObject* parent = nullptr);
    void initialize() override;
    void interfaceDidLoad() override;
    virtual void appearanceChanged();

    // The bottom row of a sheet that edits until applied: Cancel and Apply to the right, Apply
    // the default button.
    struct CancelApplyRow {
        QHBoxLayout* layout;
        QPushButton* cancelButton;
        QPushButton* applyButton;
    };
    static CancelApplyRow makeCancelApplyRow(QWidget* parent);

private:
    NotificationCenter::Token m_tintObservation;
};
