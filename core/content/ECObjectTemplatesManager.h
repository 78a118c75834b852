// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECObjectTemplate.h"

#include <QMutex>
#include <QObject>
#include <QUrl>

class ECBaseObject;
class QJsonObject;
class QWidget;

// Posted (object: the manager) whenever the user or predefined templates change.
extern const QString ECObjectTemplatesManager_TemplatesDidChangeNotificationName;

/*
 * ECObjectTemplatesManager — the template library. Predefined templates are built from the
 * bundled ":/templates/templates.json" and installed as files into the data folder's
 * "ObjectTemplates/Predefined" (copyPredefinedObjectTemplatesIfNecessary); user templates
 * are files in "ObjectTemplates/User". Both lists are read from those folders, so a new
 * manager finds what an earlier one stored.
 */
class ECObjectTemplatesManager : public QObject {
    Q_OBJECT

public:
    explicit ECObjectTemplatesManager(QObject* parent = nullptr);

    static ECObjectTemplatesManager* sharedObjectsTemplatesManager();

    QList<ECObjectTemplateRef> userObjectTemplates() const;
    QList<ECObjectTemplateRef> predefinedObjectTemplates() const;

    // Adds the template's object (a group for several) on top of the canvas's active
    // artboard, centred in its visible part, as one undo step. The object, or nullptr.
    ECBaseObject* addTemplate(const ECObjectTemplateRef& objectTemplate, QWidget* documentCanvasView);
    // Same, into an artboard directly (no canvas).
    ECBaseObject* addTemplate(const ECObjectTemplateRef& objectTemplate, class ECObjectsContainer* container);
    // Deletes a user template's file; predefined ones are refused.
    bool removeTemplate(const ECObjectTemplateRef& objectTemplate);
    // Stores copies of the objects as a new user template; nullptr when nothing was stored.
    ECObjectTemplateRef createUserTemplateForObjects(const QList<ECBaseObject*>& objects, const QString& name = {});

    // Writes the bundled templates to the predefined folder when it lacks this library
    // version. Answers whether the folder is up to date.
    bool copyPredefinedObjectTemplatesIfNecessary();
    QUrl userObjectTemplatesDirectoryURL() const;
    QUrl predefinedObjectTemplatesDirectoryURL() const;
    bool createDirectoriesIfNecessary() const;

    // The bundled library (JSON) turned into templates; problems are named in reason.
    static QList<ECObjectTemplateRef> templatesFromLibraryJson(const QByteArray& json, QString* reason,
                                                               int* version = nullptr);
    // One object from its JSON description; nullptr with a reason.
    static ECBaseObject* createObjectFromJson(const QJsonObject& description, QString* reason, int depth = 0);

private:
    QList<ECObjectTemplateRef> readFolder(const QString& folder, bool isUser) const;
    void reload();
    void announce();

    mutable QMutex m_mutex;
    QList<ECObjectTemplateRef> m_user;
    QList<ECObjectTemplateRef> m_predefined;
};
