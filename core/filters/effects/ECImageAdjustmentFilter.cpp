// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECImageAdjustmentFilter.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECImageObject.h"
#include "core/render/ECObjectRenderer.h"
#include "platform/foundation/StringTables.h"

// Decides which objects accept pixel adjustments and gives those filters their common base.
ECImageAdjustmentFilter::ECImageAdjustmentFilter(QObject* owner)
    : ECBaseFilter(owner)
{
}

// Static, so class descriptions can store it as a plain function pointer. A null object is refused
// like an unsuitable one, and reason may be null.
bool ECImageAdjustmentFilter::isValidImageObject(const ECBaseObject* object, QString* reason)
{
    if (object && (qobject_cast<const ECImageObject*>(object) || ECObjectRenderer::kindHasOwnContent(object)))
        return true;
    if (reason)
        *reason = localized(QStringLiteral("_Effect_OnlyForImages"));
    return false;
}
