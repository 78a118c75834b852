// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class Alert;
class ECBaseFilter;
class ECBaseObject;

// Adding a chosen filter to objects, shared by the filter menus and the filter gallery.
// A filter belongs to exactly one object: every object receives an instance of its own.
class FilterAddingHelper {
public:
    // Whether adding a filter of the class to the objects should first ask the user to
    // replace or keep their fills: the class replaces the fill and at least one object
    // already has one.
    static bool needsReplaceFillAlert(const QString& filterClass, const QList<ECBaseObject*>& objects);
    // The replace / add / cancel question (answers 1000, 1001, 1002).
    static Alert replaceFillAlert();

    // With removal, every fill-replacing filter leaves the objects first. Then each object
    // that supports the class gets a new filter of the class (no filter given) or a copy
    // of the given one, which itself stays with the caller. Answers the filters added, in
    // object order.
    // All of it is one undo step, named by the filter added ("Add Gradient Fill").
    static QList<ECBaseFilter*> addFilterClass(const QString& filterClass, const ECBaseFilter* orFilter,
                                               const QList<ECBaseObject*>& toObjects, bool removingMaskReplaceFilter);
    // The Edit menu's name for adding a filter of the class.
    static QString undoNameForAddingFilterClass(const QString& filterClass);
};
