// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

// A tool a single-object tool mode offers (select nodes, add a node…).
class ECDocumentCanvasViewSingleObjectTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QIcon icon READ icon CONSTANT)

public:
    // The values given here are final. There are no setters, which is what allows the three
    // properties to be CONSTANT; adding one would need a notify signal too.
    ECDocumentCanvasViewSingleObjectTool(const QString& identifier, const QString& label, const QIcon& icon,
                                         QObject* parent = nullptr);

    QString identifier() const { return m_identifier; }
    QString label() const { return m_label; }
    // Returned by value; QIcon shares its data implicitly, so the copy is cheap.
    QIcon icon() const { return m_icon; }

private:
    QString m_identifier;
    QString m_label;
    QIcon m_icon;
};
