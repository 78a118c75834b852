// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECPatternSingleObjectToolsModeAdaptor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Connects a pattern chooser to a pattern-fill filter. The filter holds the pattern, so reads and
// writes go straight to it and its change signal is passed on. Importing an image is handed to an
// installed block, which answers through a callback that ends in the same setter. Once the filter
// is gone, reads give null and writes are ignored.
ECPatternSingleObjectToolsModeAdaptor* ECPatternSingleObjectToolsModeAdaptor::adaptorForSubject(
    ECDocumentCanvasView* canvas, QObject* subject)
{
    auto* filter = qobject_cast<ECFillWithPatternFilter*>(subject);
    // A filter that sits on no object is refused, because editedObject() would have nothing to
    // return.
    if (!filter || !filter->object())
        return nullptr;
    return new ECPatternSingleObjectToolsModeAdaptor(canvas, filter);
}

ECPatternSingleObjectToolsModeAdaptor::ECPatternSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas,
                                                                             ECFillWithPatternFilter* filter)
    : m_canvas(canvas)
    , m_filter(filter)
{
    if (m_filter) {
        // Undo and other editors change the pattern too; the panel's selection follows.
        connect(m_filter, &ECBaseFilter::valueChanged, this, [this](const QString& key) {
            // Both filter keys are reported under one name, so a listener only has to watch
            // currentPattern.
            if (key == QLatin1String("patternIdentifier") || key == QLatin1String("currentPattern"))
                emit valueChanged(QStringLiteral("currentPattern"));
        });
    }
}

ECBaseObject* ECPatternSingleObjectToolsModeAdaptor::editedObject() const
{
    return m_filter ? m_filter->object() : nullptr;
}

std::shared_ptr<ECPattern> ECPatternSingleObjectToolsModeAdaptor::currentPattern() const
{
    return m_filter ? m_filter->currentPattern() : nullptr;
}

void ECPatternSingleObjectToolsModeAdaptor::setCurrentPattern(const std::shared_ptr<ECPattern>& pattern)
{
    if (!pattern || !m_filter)
        return;
    m_filter->setCurrentPattern(pattern);
}

void ECPatternSingleObjectToolsModeAdaptor::importImageAsPattern()
{
    if (!m_importBlock)
        return;
    // The block may answer after this adaptor has been deleted. The QPointer is null by then and
    // the pattern is dropped.
    QPointer<ECPatternSingleObjectToolsModeAdaptor> self(this);
    m_importBlock([self](std::shared_ptr<ECPattern> pattern) {
        if (self && pattern)
            self->setCurrentPattern(pattern);
    });
}

QVariantList ECPatternSingleObjectToolsModeAdaptor::availableToolActions() const
{
    // The action string is the name of the invokable method on the target, so the two must be
    // renamed together.
    return { QVariantMap {
        { QStringLiteral("title"),
          localized(QStringLiteral("_ECPatternSingleObjectToolsModeAdaptor_ImportImageAsPattern")) },
        { QStringLiteral("actionString"), QStringLiteral("importImageAsPattern") },
        { QStringLiteral("target"),
          QVariant::fromValue<QObject*>(const_cast<ECPatternSingleObjectToolsModeAdaptor*>(this)) } } };
}
