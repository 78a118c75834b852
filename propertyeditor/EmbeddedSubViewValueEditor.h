// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseValueEditor.h"

#include <QMetaObject>
#include <QPointer>

// Shows any view given under "EmbeddedView" (a whole styles panel inside the inspector, for
// one) and follows the view's announced changes of its required size.
class EmbeddedSubViewValueEditor : public BaseValueEditor {
    Q_OBJECT

public:
    static inline const QString RequiredSizeKey
        = QStringLiteral("combinedRequiredSizeForCompleteContentOfContentViews");
    static inline const QString RequiredSizeAnimatedKey
        = QStringLiteral("combinedRequiredSizeForCompleteContentOfContentViewsAnimated");

    using BaseValueEditor::BaseValueEditor;
    ~EmbeddedSubViewValueEditor() override;

    QWidget* embeddedView() const { return m_embeddedView; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void teardown() override;

public slots:
    // A change announced by the embedded view.
    void observeValueForKeyPath(const QString& key);

private:
    QPointer<QWidget> m_embeddedView;
    QMetaObject::Connection m_observation;
    // Set while the view is asked for its size: what it announces meanwhile is our own
    // question's echo (a styles panel rebuilds its cards to answer), not news.
    mutable bool m_isMeasuring = false;
};
