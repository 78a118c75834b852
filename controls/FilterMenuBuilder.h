// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColorSpace>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class ECBaseFilter;
class ECBaseObject;
class QAction;
class QMenu;
class QMessageBox;
class QObject;
class QWidget;

// The categorised add-filter menu: one submenu per principal category, the classes
// grouped inside, and per class a submenu of configured suggestions. Previews of each
// filter on the object render when a submenu is about to open.
class FilterMenuBuilder {
public:
    // Called with the chosen item (its data is the represented map).
    using Action = std::function<void(QAction*)>;
    // Called with the filters actually added and the objects they were added to.
    using DidAddCallback = std::function<void(const QList<ECBaseFilter*>&, const QList<ECBaseObject*>&)>;

    static constexpr int maximumSuggestions = 15;
    static constexpr int filterPreviewWidth = 96;
    static constexpr int suggestionPreviewWidth = 60;

    // nullptr when no filter class is valid for the objects. `target` is the context of
    // the action's connections.
    static QMenu* filterMenuForObjects(const QList<ECBaseObject*>& objects, QObject* target, const Action& action,
                                       double imagesContentScale,
                                       const QColorSpace& colorSpace = QColorSpace(QColorSpace::SRgb));
    static QMenu* suggestionsSubMenuForFilterClass(const QString& filterClass, const QList<ECBaseObject*>& forObjects,
                                                   QObject* target, const Action& action, double imagesContentScale,
                                                   const QColorSpace& colorSpace);

    // Renders the previews of the menu's filter and suggestion items (run on aboutToShow).
    static void updatePreviews(QMenu* menu);
    // One preview: W × W/2 points times the scale, the filter on a copy of the object.
    static QImage previewImageForFilter(const ECBaseFilter* filter, const ECBaseObject* onObject, int width,
                                        double scale);

    // Asks replace / add / cancel (a sheet on the window) when the class replaces the fill
    // and an object has one; otherwise adds at once. The callback runs after adding.
    // Answers the question's box while it is open (for tests), else nullptr.
    static QMessageBox* applyFilterWithClass(const QString& filterClass, const ECBaseFilter* orFilter,
                                             const QList<ECBaseObject*>& toObjects, const DidAddCallback& didAdd,
                                             QWidget* modalSheetWindow);
    static QList<ECBaseFilter*> addFilterClass(const QString& filterClass, const ECBaseFilter* orFilter,
                                               const QList<ECBaseObject*>& toObjects, bool removingMaskReplaceFilter);

    // Menu titles show "&" literally.
    static QString escapedMenuTitle(const QString& title);
};
