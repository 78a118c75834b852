// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "design/typography/TypographySuggestionsMainView.h"

#include <QPointer>

// Turns a typed name into logo designs; the chosen one joins the canvas's document as a new
// artboard.
class TypographySuggestionsSheet : public BaseSheet, public TypographySuggestionsMainViewDelegate {
    Q_OBJECT
public:
    explicit TypographySuggestionsSheet(ECDocumentCanvasView* documentCanvasView);
    ~TypographySuggestionsSheet() override;

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    TypographySuggestionsMainView* mainView() const { return m_mainView; }

    QString interfaceName() const override { return QStringLiteral("TypographySuggestionsSheet"); }
    QString title() const override;
    bool isResizable() const override { return true; }
    QSize minSheetSize() const override { return QSize(1000, 550); }
    QSize maxSheetSize() const override { return QSize(2000, 2000); }
    // Room for the steps without filling a large window.
    QSize initialSize() const override
    {
        return initialSizeToFillWindowForSheet().boundedTo(QSize(1100, 720)).expandedTo(minSheetSize());
    }
    // The words of the selected texts, in order, as one line.
    static QString nameFromSelection(const QList<ECBaseObject*>& objects);

    void resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                            TypographySuggestionsMainView* view) override;

protected:
    void initialize() override;
    void interfaceDidLoad() override;
    void teardown() override;

private:
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<QWidget> m_containerView;
    QPointer<TypographySuggestionsMainView> m_mainView;
    QPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInput> m_input;
    // One design per sheet: a second click before it closed adds nothing.
    bool m_resultChosen = false;
};
