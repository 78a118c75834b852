// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <QWidget>

// The model of one button of a ButtonBar. Items are shared: the bar and the view made for an
// item both hold it, so a view reused for a new item of the same identifier keeps showing
// the item it was made for.
class ButtonBarItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit ButtonBarItem(const QString& identifier, QObject* parent = nullptr);
    ~ButtonBarItem() override;

    static QSharedPointer<ButtonBarItem> create(const QString& identifier)
    {
        return QSharedPointer<ButtonBarItem>::create(identifier);
    }

    QString identifier() const { return m_identifier; }
    QPixmap icon() const { return m_icon; }
    void setIcon(const QPixmap& icon) { m_icon = icon; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    bool isEnabled() const { return m_enabled; }
    // Announced only on a real change.
    void setEnabled(bool enabled);
    QWidget* customView() const { return m_customView; }
    void setCustomView(QWidget* view) { m_customView = view; }
    // 0 left, 1 centre, 2 right; any other value keeps the button out of the layout.
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment) { m_alignment = alignment; }
    // 0 none, 1 selection gradient, 2 opaque background. 1 on a zero padding makes it 8.
    int border() const { return m_border; }
    void setBorder(int border);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width) { m_minWidth = width; }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width) { m_maxWidth = width; }
    double innerLeftRightPadding() const { return m_padding; }
    void setInnerLeftRightPadding(double padding) { m_padding = padding; }
    // Not owned. Actions are selector names called with the item's view.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    QString mouseDownAction() const { return m_mouseDownAction; }
    void setMouseDownAction(const QString& action) { m_mouseDownAction = action; }
    QString mouseUpAction() const { return m_mouseUpAction; }
    void setMouseUpAction(const QString& action) { m_mouseUpAction = action; }

    // Lets go of everything; the item is not used afterwards.
    void teardown();
    bool isTornDown() const { return m_tornDown; }

signals:
    void enabledChanged(bool enabled);
    void valueChanged(const QString& key);

private:
    QString m_identifier;
    QPixmap m_icon;
    QString m_title;
    bool m_enabled = true;
    QPointer<QWidget> m_customView;
    int m_alignment = 0;
    int m_border = 0;
    double m_minWidth = 16;
    double m_maxWidth = 500;
    double m_padding = 0;
    QPointer<QObject> m_target;
    QString m_mouseDownAction;
    QString m_mouseUpAction;
    bool m_tornDown = false;
};

using ButtonBarItemPtr = QSharedPointer<ButtonBarItem>;
