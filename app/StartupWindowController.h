// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// The startup window: shown when no document is open, hidden when a document window loads.
class StartupWindowController : public QObject {
    Q_OBJECT
public:
    static StartupWindowController* sharedStartupWindowController();

    // Answers whether a window now shows.
    bool show();
    void hide();
    bool isShown() const;
    QWidget* window() const;
};
