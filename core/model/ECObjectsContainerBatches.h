// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECObjectsContainer.h"

#include <QList>

#include <memory>
#include <vector>

class ECBaseObject;

// A batch (ECObjectsContainer::Batch) for each artboard the objects stand in, for a scope:
// restacking, nudging or dragging many objects tells each artboard's views once, not once
// per object, and so do the undo and redo of it.
class ECObjectsContainerBatches {
public:
    explicit ECObjectsContainerBatches(const QList<ECBaseObject*>& objects);
    ECObjectsContainerBatches(const ECObjectsContainerBatches&) = delete;
    ECObjectsContainerBatches& operator=(const ECObjectsContainerBatches&) = delete;

private:
    std::vector<std::unique_ptr<ECObjectsContainer::Batch>> m_batches;
};
