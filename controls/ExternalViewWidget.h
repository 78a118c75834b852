// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include <QPointer>

// Shows a view the caller owns in a popover. The view is handed back (no parent, hidden)
// when the widget closes or goes, so the caller can show it again.
class ExternalViewWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    ~ExternalViewWidget() override;

protected:
    friend class BaseFloatingWidget;
    explicit ExternalViewWidget(QWidget* view, QObject* parent = nullptr);
    void initialize() override;
    void widgetDidClose() override;

private:
    void handBackView();
    QPointer<QWidget> m_externalView;
};
