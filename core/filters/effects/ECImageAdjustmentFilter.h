// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

// Base of the filters that change the pixels of an image object's body. Valid for kinds
// that show content of their own (images, placed pages); they still work on any body.
class ECImageAdjustmentFilter : public ECBaseFilter {
    Q_OBJECT

public:
    explicit ECImageAdjustmentFilter(QObject* owner = nullptr);

    bool altersBodyImage() const override { return true; }
    bool rendersAsVector() const override { return false; }

    static bool isValidImageObject(const ECBaseObject* object, QString* reason);
};
