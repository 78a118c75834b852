// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class ECBaseObject;
class ECObjectsContainer;
class QMimeData;

// Editing commands that act on a selection rather than on one artboard: conversion to
// paths and pasting objects. The canvas view forwards its commands here.
class ECEditingOperations {
public:
    // Shapes (not groups, paths, images, documents, instances or backgrounds) become path
    // objects that look the same: same frame, rotation, mirroring, opacity, name, label and
    // filters; the outline includes what distorting filters did to it.
    static bool canConvertObjectToPathObject(const ECBaseObject* object);
    // Whether at least one of the objects can be converted.
    static bool canConvertObjectsToPathObjects(const QList<ECBaseObject*>& objects);
    // Replaces each convertible object in place (same parent and stacking index); one undo
    // step. Answers the new path objects, in the order of the objects given.
    static QList<ECBaseObject*> convertObjectsToPathObjects(const QList<ECBaseObject*>& objects);

    // Whether the pasteboard holds objects (ECObjectsContainer::objectsPasteboardMimeType).
    static bool canAddObjectsFromPasteboard(const QMimeData* pasteboard);
    // Adds the pasted objects on top of container with new unique identifiers, where they
    // were when copied; one undo step. Answers them (empty when nothing could be read).
    // Refused whole (nothing added, the reason said) when the objects would nest deeper than a
    // document may, or when the data cannot be read.
    static QList<ECBaseObject*> addObjectsFromPasteboard(const QMimeData* pasteboard, ECObjectsContainer* container,
                                                         QString* reason = nullptr);
    // Puts the objects' pasteboard data into mimeData; false when there is nothing to copy.
    static bool writeObjectsToPasteboard(const QList<ECBaseObject*>& objects, QMimeData* pasteboard);

    // Every subset of the list (the empty one first) in bit-mask order: subset m holds the
    // items whose bit is set in m, in list order. Lists longer than maximumSubArraysItems
    // answer nothing, as the result would grow beyond use.
    static constexpr int maximumSubArraysItems = 16;
    template <class T> static QList<QList<T>> allSubArraysEmittingObjects(const QList<T>& items)
    {
        QList<QList<T>> subsets;
        if (items.size() > maximumSubArraysItems)
            return subsets;
        const quint32 count = quint32(1) << items.size();
        subsets.reserve(qsizetype(count));
        for (quint32 mask = 0; mask < count; ++mask) {
            QList<T> subset;
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (mask & (quint32(1) << i))
                    subset.append(items.at(i));
            }
            subsets.append(subset);
        }
        return subsets;
    }
};
