// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborValue>
#include <QMetaType>
#include <QVariant>

// Property values ↔ CBOR. Values are written without type tags; reading converts to the
// type of the property being restored, so a value of the wrong shape is refused rather
// than guessed.
class ECArchiveValueCoder {
public:
    // An undefined CBOR value means "cannot be stored".
    static QCborValue encode(const QVariant& value);
    static bool decode(const QCborValue& value, QMetaType type, QVariant* out);
    // As above; a value refused for its size (an image, a path) says why in reason.
    static bool decode(const QCborValue& value, QMetaType type, QVariant* out, QString* reason);
};
