// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/objects/ECTextObject.h"

// Text in a box: lines wrap at the frame's width and are aligned inside it; the frame
// keeps the size the user gives it.
class ECTextBoxObject : public ECTextObject {
    Q_OBJECT

public:
    explicit ECTextBoxObject(ECObjectsContainer* container = nullptr);

    QPainterPath outlinePath() const override;
    void drawLettersAsText(QPainter* painter, const QBrush& brush) const override;

protected:
    bool wrapsAtFrameWidth() const override { return true; }
};
