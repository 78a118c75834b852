// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

// What every entry of an ImageBrowserView carries. Items are shared between the client, the
// browser, its cell views and the worker threads that fetch images, so they are held through
// shared pointers and their fields are guarded: a delegate may read them from any thread.
// The represented object and the user info are values; a client that wants an object kept
// alive stores a shared pointer in them.
class ImageBrowserBaseItem {
public:
    ImageBrowserBaseItem() = default;
    virtual ~ImageBrowserBaseItem();
    ImageBrowserBaseItem(const ImageBrowserBaseItem&) = delete;
    ImageBrowserBaseItem& operator=(const ImageBrowserBaseItem&) = delete;

    QString identifier() const;
    void setIdentifier(const QString& identifier);
    QVariant representedObject() const;
    void setRepresentedObject(const QVariant& object);
    QVariant userInfo() const;
    void setUserInfo(const QVariant& userInfo);

    // True when a and b stand for the same object: the same QObject, the same pointer held
    // in a shared pointer, or (for plain values) equal values. Invalid variants never match.
    static bool isSameObject(const QVariant& a, const QVariant& b);

protected:
    mutable QMutex m_mutex;

private:
    QString m_identifier;
    QVariant m_representedObject;
    QVariant m_userInfo;
};

using ImageBrowserBaseItemPtr = QSharedPointer<ImageBrowserBaseItem>;
