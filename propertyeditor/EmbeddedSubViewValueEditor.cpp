// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/EmbeddedSubViewValueEditor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "panelkit/ContainerView.h"
#include "platform/foundation/KeyValueCoding.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QMetaMethod>
#include <QScopedValueRollback>

namespace K = ECValueDescriptionKeys;

// Hosts a view that somebody else made: it becomes a child filling the editor, is asked for its
// height, and its announced size changes are passed on to the property editor view. Teardown hands
// it back without a parent. The destructor has to do this itself, because QWidget's destructor
// deletes remaining children and a virtual call from a base destructor no longer reaches this
// class.
EmbeddedSubViewValueEditor::~EmbeddedSubViewValueEditor() { teardown(); }

void EmbeddedSubViewValueEditor::buildContent()
{
    BaseValueEditor::buildContent();
    m_embeddedView = qobject_cast<QWidget*>(objectFromVariant(valueDescription().value(K::EmbeddedView)));
    if (!m_embeddedView)
        return;
    m_embeddedView->setParent(this);
    m_embeddedView->setGeometry(rect());
    m_embeddedView->show();
    // The view announces its size changes with valueChanged(key), as observable objects do.
    const QMetaObject* meta = m_embeddedView->metaObject();
    // The view may be any QWidget, so the signal is looked up by its signature at run time. A view
    // without it is still shown, but its size changes go unnoticed.
    const int signal = meta->indexOfSignal("valueChanged(QString)");
    const int slot = metaObject()->indexOfMethod("observeValueForKeyPath(QString)");
    if (signal >= 0 && slot >= 0)
        m_observation = connect(m_embeddedView, meta->method(signal), this, metaObject()->method(slot));
}

// The two keys differ only in the animation flag passed on; other keys are ignored.
void EmbeddedSubViewValueEditor::observeValueForKeyPath(const QString& key)
{
    if (isTornDown() || m_isMeasuring)
        return;
    PropertyEditorView* view = propertyEditorView();
    if (!view)
        return;
    if (key == RequiredSizeKey)
        view->callDelegateBecausePropertyEditorViewFrameHasToChange(false);
    else if (key == RequiredSizeAnimatedKey)
        view->callDelegateBecausePropertyEditorViewFrameHasToChange(true);
}

// Asks in three ways: a container view directly, another view by method name, and failing both the
// view's present height counts. Fractions of the width are cut off, so 250.9 is asked as 250.
int EmbeddedSubViewValueEditor::requiredHeightForWidth(double width) const
{
    if (!m_embeddedView)
        return 0;
    // The rollback clears the flag on each of the return paths below.
    const QScopedValueRollback<bool> measuring(m_isMeasuring, true);
    if (auto* container = qobject_cast<ContainerView*>(m_embeddedView.data()))
        return container->combinedRequiredHeightForCompleteContentOfContentViewsForWidth(int(width)).height();
    QSize size;
    // Looking the method up first avoids the warning Qt prints when a missing method is invoked.
    if (m_embeddedView->metaObject()->indexOfMethod(
            "combinedRequiredHeightForCompleteContentOfContentViewsForWidth(int)")
            >= 0
        && QMetaObject::invokeMethod(m_embeddedView, "combinedRequiredHeightForCompleteContentOfContentViewsForWidth",
                                     Qt::DirectConnection, Q_RETURN_ARG(QSize, size), Q_ARG(int, int(width))))
        return size.height();
    return m_embeddedView->height();
}

void EmbeddedSubViewValueEditor::layoutContent()
{
    BaseValueEditor::layoutContent();
    if (m_embeddedView)
        m_embeddedView->setGeometry(rect());
}

// Disconnecting comes first, so that hiding and reparenting the view cannot call back. A view that
// has meanwhile been given another parent is left alone. A repeated call finds an empty connection
// and a null view and passes through.
void EmbeddedSubViewValueEditor::teardown()
{
    disconnect(m_observation);
    m_observation = {};
    // The view belongs to whoever made it: hand it back rather than delete it with us.
    if (m_embeddedView && m_embeddedView->parent() == this) {
        m_embeddedView->hide();
        m_embeddedView->setParent(nullptr);
    }
    m_embeddedView = nullptr;
    BaseValueEditor::teardown();
}
