// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <QWidget>

// Turns a bitmap into vector objects.
class VectoriziationSheet : public QObject {
    Q_OBJECT
public:
    // canvasView may be null (vectorizing into a new document).
    VectoriziationSheet(QWidget* canvasView, const QImage& image, const QString& proposedGroupName);

    void openAsSheetModalForWindow(QWidget* window);
    QImage image() const { return m_image; }
    QString proposedGroupName() const { return m_proposedGroupName; }

private:
    QPointer<QWidget> m_canvasView;
    QImage m_image;
    QString m_proposedGroupName;
};
