// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ToolsContentView;

// One entry of the tools column. The column lays its items out top to bottom, asking each
// for its height at the column's inner width.
class BaseToolsContentViewItemView : public QWidget {
    Q_OBJECT
public:
    explicit BaseToolsContentViewItemView(ToolsContentView* toolsContentView, QWidget* parent = nullptr);
    ~BaseToolsContentViewItemView() override;

    QString itemIdentifier() const { return m_itemIdentifier; }
    void setItemIdentifier(const QString& identifier) { m_itemIdentifier = identifier; }
    ToolsContentView* toolsContentView() const;
    int innerContentAlignWidth() const { return m_innerContentAlignWidth; }
    void setInnerContentAlignWidth(int width);

    virtual int requiredHeightForWidth(int width) const;
    // Lets go of the panel and the identifier; safe to call again.
    virtual void teardown();

private:
    QString m_itemIdentifier;
    QPointer<ToolsContentView> m_toolsContentView;
    int m_innerContentAlignWidth = 56;
};
