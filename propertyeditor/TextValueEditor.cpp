// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/TextValueEditor.h"

#include "core/support/ECAppearanceHelper.h"
#include "propertyeditor/PropertyEditorViewTextView.h"

#include <QEvent>
#include <QScrollBar>

// Edits a string in a multi-line text view that is kept in step with the target by two paths.
// Typing goes through textDidChange(), which writes the whole plain text to the target; a change
// of the target goes through valueInTargetDidChange(), which replaces the text in the view. Each
// path raises its own flag so that the other one does not answer it. Losing the focus ends the run
// of typing.
void TextValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_textView = new PropertyEditorViewTextView(this);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    appearanceDidChange();
    connect(m_textView, &QTextEdit::textChanged, this, [this] { textDidChange(); });
    m_textView->installEventFilter(this);
    m_textView->show();
    valueInTargetDidChange();
}

void TextValueEditor::appearanceDidChange()
{
    BaseTextDescriptionValueEditor::appearanceDidChange();
    // Until buildContent() has made the view there is no palette to tint; buildContent() calls
    // this again once the view exists.
    if (!m_textView)
        return;
    QPalette p = m_textView->palette();
    p.setColor(QPalette::Text, ECAppearanceHelper::sharedAppearanceHelper()->vibrantLabelColor());
    m_textView->setPalette(p);
}

void TextValueEditor::valueInTargetDidChange()
{
    if (!m_textView || m_controlTextIsChanging)
        return;
    const QString text = targetValue(true).toString();
    if (text == m_textView->toPlainText())
        return;
    // setPlainText() emits textChanged. Without the flag textDidChange() would take the fill for
    // typing and write the value back.
    m_showingValue = true;
    m_textView->setPlainText(text);
    m_showingValue = false;
}

void TextValueEditor::textDidChange()
{
    if (m_showingValue)
        return;
    // The write may come back as valueInTargetDidChange(); held off by the flag, it cannot replace
    // the text under the caret.
    m_controlTextIsChanging = true;
    writeTypedValue(QVariant(m_textView->toPlainText()), true);
    m_controlTextIsChanging = false;
}

bool TextValueEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the text ends its undo step: typing after coming back is a new one.
    if (watched == m_textView && event->type() == QEvent::FocusOut)
        endTyping();
    return BaseTextDescriptionValueEditor::eventFilter(watched, event);
}

void TextValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_textView)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    // Starting at 2 with a height of 76 leaves 2 free at the bottom of the required 80. A
    // description wider than the editor gives width 0, not a negative one.
    m_textView->setGeometry(D, 2, std::max(0, W - D), 76);
}

int TextValueEditor::requiredHeightForWidth(double) const { return 80; }

void TextValueEditor::setEnable(bool enable)
{
    if (m_textView)
        m_textView->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
