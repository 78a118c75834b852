// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BackgroundView.h"

#include <QPointer>
#include <QWidget>

class BackgroundView;

// The permanent inner view of a BackgroundView: everything added to the background view
// lives here, above whichever background the mode needs.
class BackgroundViewContentView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundViewContentView(QWidget* parent = nullptr);

    BackgroundView* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(BackgroundView* view) { m_backgroundView = view; }

private:
    QPointer<BackgroundView> m_backgroundView;
};
