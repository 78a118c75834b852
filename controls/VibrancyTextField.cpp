// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VibrancyTextField.h"

#include <QKeyEvent>

// Accepts Return and Enter after the normal handling, so they do not reach parent widgets.
void VibrancyTextField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}
