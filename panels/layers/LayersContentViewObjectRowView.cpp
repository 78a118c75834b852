// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewObjectRowView.h"

#include "core/model/ECBaseObject.h"

// Gives an object's row its texts: a user-given name becomes the title and moves the kind into the
// subtitle.
QString LayersContentViewObjectRowView::title() const
{
    ECBaseObject* object = representedBaseObject();
    if (!object)
        return {};
    return object->userName().isEmpty() ? object->displayName() : object->userName();
}

QString LayersContentViewObjectRowView::subtitle() const
{
    ECBaseObject* object = representedBaseObject();
    // Without a user name the title already shows the display name, so the second line stays
    // empty.
    if (!object || object->userName().isEmpty())
        return {};
    return ECBaseObject::kindDisplayName(object->className());
}
