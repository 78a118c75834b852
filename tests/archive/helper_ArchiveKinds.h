// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"

#include <QCborMap>
#include <QImage>
#include <QPainterPath>
#include <QStringList>

// Supplies the small object types the archive tests store and read back, a builder for a document
// that holds many of them, and a comparison of two object trees. Between them the types take
// different routes into an archive: writable properties, the pair of additional-data methods, a
// child object behind a read-only pointer property, and a map of keys the class does not know. The
// shape's property setters go through setValueWithUndo, while the plain QObject types assign their
// members directly. Comparing goes by readable properties, so data held elsewhere is only seen if
// a property exposes it.
class ECColorHandle;
class ECDocument;

// A kind with parameters of many value types and image data outside its properties.
class ArchiveShape : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(int points READ points WRITE setPoints)
    Q_PROPERTY(double innerRadius READ innerRadius WRITE setInnerRadius)
    Q_PROPERTY(QColor tint READ tint WRITE setTint)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QStringList tags READ tags WRITE setTags)
    Q_PROPERTY(QPainterPath customPath READ customPath WRITE setCustomPath)
    Q_PROPERTY(QByteArray imageBytesForComparison READ imageBytesForComparison STORED false)
public:
    explicit ArchiveShape(ECObjectsContainer* container = nullptr);
    int points() const { return m_points; }
    // The setters hand over the property's name and the member itself instead of assigning here; a
    // plain assignment would change the value without passing through undo.
    void setPoints(int v) { setValueWithUndo("points", m_points, v); }
    double innerRadius() const { return m_innerRadius; }
    void setInnerRadius(double v) { setValueWithUndo("innerRadius", m_innerRadius, v); }
    QColor tint() const { return m_tint; }
    void setTint(const QColor& v) { setValueWithUndo("tint", m_tint, v); }
    QString caption() const { return m_caption; }
    void setCaption(const QString& v) { setValueWithUndo("caption", m_caption, v); }
    QStringList tags() const { return m_tags; }
    void setTags(const QStringList& v) { setValueWithUndo("tags", m_tags, v); }
    QPainterPath customPath() const { return m_path; }
    void setCustomPath(const QPainterPath& v) { setValueWithUndo("customPath", m_path, v); }
    QImage image() const { return m_image; }
    void setImage(const QImage& image)
    {
        // The image is not a declared property and is assigned without setValueWithUndo, so the
        // change has to be announced by hand under its own name.
        m_image = image;
        didChangeValue(QStringLiteral("image"));
    }
    // Makes the image visible to firstDifference, which looks at readable properties only. STORED
    // false marks the value as derived, since the image itself travels through
    // archiveAdditionalData.
    QByteArray imageBytesForComparison() const;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseObject& source) override;

private:
    int m_points = 5;
    double m_innerRadius = 0.5;
    QColor m_tint { Qt::black };
    QString m_caption;
    QStringList m_tags;
    QPainterPath m_path;
    QImage m_image;
};

// A fill filter with a colour handle, as the filter classes will have.
class ArchiveFillFilter : public ECBaseFilter {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(double amount READ amount WRITE setAmount)
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle)
public:
    explicit ArchiveFillFilter(QObject* owner = nullptr);
    double amount() const { return m_amount; }
    void setAmount(double v) { m_amount = v; }
    // Has no setter, so a reader cannot swap the handle through the property; it has to work with
    // the one the filter gives it.
    ECColorHandle* colorHandle() const { return m_handle; }

private:
    double m_amount = 1;
    // Has no default value, unlike the amount, so the constructor must set it before colorHandle
    // is called.
    ECColorHandle* m_handle;
};

// An export job and a grid, archived by class name.
class ArchiveJob : public QObject {
    Q_OBJECT
    Q_PROPERTY(double dpi READ dpi WRITE setDpi)
    Q_PROPERTY(QString urlToFinallySaveTo READ urlToFinallySaveTo WRITE setUrlToFinallySaveTo)
public:
    explicit ArchiveJob(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    double dpi() const { return m_dpi; }
    void setDpi(double v) { m_dpi = v; }
    QString urlToFinallySaveTo() const { return m_url; }
    void setUrlToFinallySaveTo(const QString& v) { m_url = v; }

private:
    double m_dpi = 72;
    QString m_url;
};

class ArchiveGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing)
public:
    explicit ArchiveGrid(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    double spacing() const { return m_spacing; }
    void setSpacing(double v) { m_spacing = v; }

private:
    double m_spacing = 10;
};

// A value object with data outside its properties (shades) and room for keys of newer
// versions, owned by a swatch through a read-only property.
class ArchiveShades : public QObject, public ECArchivable {
    Q_OBJECT
    Q_INTERFACES(ECArchivable)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QCborMap unknownArchiveValues READ unknownArchiveValues WRITE setUnknownArchiveValues STORED false)
public:
    explicit ArchiveShades(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    QString title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    QList<double> shades() const { return m_shades; }
    void setShades(const QList<double>& v) { m_shades = v; }
    QCborMap unknownArchiveValues() const { return m_unknown; }
    void setUnknownArchiveValues(const QCborMap& v) { m_unknown = v; }
    void archiveAdditionalData(QCborMap& map) const override;
    // A stored value of the wrong type, such as a text where the list of shades belongs, has to
    // fail the read; the archive test relies on that.
    bool unarchiveAdditionalData(const QCborMap& map) override;

private:
    QString m_title;
    QList<double> m_shades;
    QCborMap m_unknown;
};

class ArchiveSwatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(ArchiveShades* shades READ shades)
public:
    explicit ArchiveSwatch(QObject* parent = nullptr);
    // Without a setter the stored shades can only be read into the object the swatch already
    // holds, which is the case this class exists for.
    ArchiveShades* shades() const { return m_shades; }

private:
    ArchiveShades* m_shades;
};

// A document that uses every model feature.
ECDocument* makeRichDocument();
// Compares two object trees by every readable property; answers the first difference.
QString firstDifference(const QObject* a, const QObject* b, const QString& path = QStringLiteral("document"));
