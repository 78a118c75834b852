// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborArray>
#include <QColorSpace>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <memory>

class ECBaseFilter;
class ECBaseObject;
class QJsonObject;

class ECFilterPreset;
using ECFilterPresetRef = std::shared_ptr<const ECFilterPreset>;
Q_DECLARE_METATYPE(ECFilterPresetRef)

// Posted (no object) after a user preset was saved or deleted.
extern const QString ECFilterPreset_UserFilterPresetsChangedNotification;

/*
 * ECFilterPreset — a complete filter stack saved under a name in a category.
 *
 * Built-in presets are read from the resource folder ":/presets/filters" (one JSON file per
 * category, see categories.json there); user presets are files with the extension
 * "emblaraFilterPreset" in urlForUserSavedFilterPresets(). A preset is immutable: it keeps
 * its filters archived and creates fresh filters for every use, so one preset can be
 * applied and previewed from several threads at once.
 *
 * Category dictionaries (allFilterPresetsValidForObjects) hold "name" and
 * "localizedCategoryName" (the display title), "categoryKey", "sortingOrder" (int) and
 * "filterPresets" (a QVariantList of ECFilterPresetRef).
 */
class ECFilterPreset {
public:
    static constexpr const char* fileExtension = "emblaraFilterPreset";
    static constexpr const char* pasteboardMimeType = "application/x-emblara-filter-preset";
    static constexpr const char* userPresetsCategoryKey = "UserPresets";
    static constexpr const char* allCategoryKey = "All";

    ECFilterPreset(QString identifier, QString name, QString categoryKey, QCborArray archivedFilters,
                   bool isUserPreset);

    QString fileIdentifier() const { return m_identifier; }
    QString name() const { return m_name; }
    // The category's key ("Gradients", "ImageAdjustments", "Backgrounds", "UserPresets"…).
    QString categoryName() const { return m_categoryKey; }
    QString localizedCategoryName() const;
    bool isUserPreset() const { return m_isUserPreset; }
    QCborArray archivedFilters() const { return m_filters; }
    int filterCount() const { return int(m_filters.size()); }
    // The filter classes, in stack order.
    QStringList filterClassNames() const;
    // Fresh filters (caller owns them); empty when one cannot be read.
    QList<ECBaseFilter*> createFilters(QString* reason = nullptr) const;
    // Every filter class of the preset can be used on every object (none: false).
    bool isValidForObjects(const QList<ECBaseObject*>& objects) const;

    // Replaces the object's filter stack by the preset's, as one undo step. False (and the
    // object untouched) when a filter cannot be created.
    bool applyToObject(ECBaseObject* object) const;

    // Thumbnails; safe on any thread. Null image when nothing can be drawn.
    QImage sampleImageThumbnailWithContentsScale(double contentsScale, const QSizeF& maximumSize,
                                                 const QColorSpace& colorSpace = {}) const;
    QImage rectThumbnailWithContentsScale(double contentsScale, const QSizeF& maximumSize,
                                          const QColorSpace& colorSpace = {}) const;
    QImage thumbnailWithObject(const ECBaseObject* object, double contentsScale, const QSizeF& maximumSize,
                               const QColorSpace& colorSpace = {}) const;

    // What a browser cell shows of a preset: the sample image for image presets, a plain
    // rectangle for backgrounds and for objects without a mask rectangle, else the object.
    enum ThumbnailKind { SampleImageThumbnail, RectThumbnail, ObjectThumbnail };
    static ThumbnailKind thumbnailKindForCategory(const QString& categoryName, bool objectHasValidMaskRect);
    // The browser cell's thumbnail of the preset on a copy of object, shown opaque and enabled,
    // at contentsScale device pixels per point; null when the copy fails or the size is empty.
    QImage thumbnailForPreviewObject(const ECBaseObject* object, double contentsScale, const QSizeF& maximumSize) const;

    // The object of the category's sample with the preset applied (caller owns it).
    ECBaseObject* createSampleObject() const;

    // File form (CBOR) of a user preset, and back. fromFileData answers nullptr with a reason.
    QByteArray fileData() const;
    static ECFilterPresetRef presetFromFileData(const QByteArray& data, bool isUserPreset, QString* reason = nullptr);

    // Library
    static QList<ECFilterPresetRef> builtInFilterPresets();
    static QList<ECFilterPresetRef> userFilterPresets();
    static QList<ECFilterPresetRef> allFilterPresets();
    static ECFilterPresetRef presetWithIdentifier(const QString& identifier);
    static QVariantList allFilterPresetsValidForObjects(const QList<ECBaseObject*>& objects, bool withAllCategory);
    // Category keys in display order (built-in ones and the user category).
    static QStringList allCategoryKeys();
    static QString localizedNameForCategory(const QString& categoryKey);
    static int sortingOrderForCategory(const QString& categoryKey);
    // "shape", "image" or "background": what the category's sample is.
    static QString sampleKindForCategory(const QString& categoryKey);
    // A new sample object of the kind (caller owns it).
    static ECBaseObject* createSampleObjectOfKind(const QString& sampleKind);

    // nullptr when the object has no filters.
    static ECFilterPresetRef presetFromObjectFilters(const ECBaseObject* object);
    static QUrl urlForUserSavedFilterPresets();
    // Writes the preset (as a user preset, under a new file name) and announces it.
    static bool saveFilterPresetToUserPresets(const ECFilterPresetRef& preset, QString* reason = nullptr);
    static bool deleteUserPreset(const ECFilterPresetRef& preset, QString* reason = nullptr);
    // Drops the cached user presets; they are read again on the next request.
    static void reloadUserPresets();

    // Filter pasteboard (main thread).
    static bool copyFilterPresetToPasteboardFromObject(const ECBaseObject* object);
    static bool applyFilterPresetFromPasteboardFromObject(ECBaseObject* object);
    static bool canApplyFiltersFromPasteboard();

    // A built-in category file (JSON) turned into presets; errors name the file and entry.
    static QList<ECFilterPresetRef> presetsFromCategoryJson(const QByteArray& json, const QString& categoryKey,
                                                            QString* reason);
    // One filter from its JSON description ({"class": …, property: value…}); nullptr with a reason.
    static ECBaseFilter* createFilterFromJson(const QJsonObject& description, QString* reason);

private:
    QImage renderWithObject(ECBaseObject* object, double contentsScale, const QSizeF& maximumSize,
                            const QColorSpace& colorSpace) const;

    QString m_identifier;
    QString m_name;
    QString m_categoryKey;
    QCborArray m_filters;
    bool m_isUserPreset;
};
