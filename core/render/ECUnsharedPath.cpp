// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECUnsharedPath.h"

#include <QtGui/private/qvectorpath_p.h>

void ecPrepareForSharedReading(const QPainterPath& path)
{
    // Small paths are copied per read; their drawing form would cost more than the copy.
    if (path.elementCount() < ecSharedPathElements)
        return;
    (void)path.boundingRect();
    (void)path.controlPointRect();
    (void)qtVectorPathForPath(path).controlPointRect();
}
