// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborMap>
#include <QObject>

// Data of a stored object that its properties do not carry (an image, gradient steps, brush
// points). Objects, filters and owned value objects answer through the same two calls; the
// archive stores what they add under "extra".
class ECArchivable {
public:
    virtual ~ECArchivable() = default;
    // Adds the data to map; adding nothing writes no "extra".
    virtual void archiveAdditionalData(QCborMap& map) const { (void)map; }
    // False when the data is damaged: the read fails rather than load half an object.
    virtual bool unarchiveAdditionalData(const QCborMap& map)
    {
        (void)map;
        return true;
    }
};

#define ECArchivable_iid "org.emblara.ECArchivable"
Q_DECLARE_INTERFACE(ECArchivable, ECArchivable_iid)
