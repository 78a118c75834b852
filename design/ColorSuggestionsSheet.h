// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGenerator.h"
#include "design/ColorSuggestionsSheetSuggestionsCollectionView.h"

#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/canvas/ECDocumentCanvasView.h"
#include "design/ColorSuggestionsSheetColorPaletteView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>

// Ties together a suggestion generator, a grid showing its results and two colour palettes in one
// sheet. The sheet is itself the delegate of both the generator and the grid, so new results and
// clicks come back as virtual calls, while palette edits arrive through the three paletteView
// methods. It owns the generator, the suggestion being refined and that suggestion's document
// through unique_ptr. The artboard, the edited document and the widgets are held in QPointers,
// which turn null when their object is destroyed.
class QMessageBox;

// The 40 % black ground of the sheet's two pages.
class ColorSuggestionsSheetSubContainerView : public QWidget {
    Q_OBJECT
public:
    explicit ColorSuggestionsSheetSubContainerView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Recoloured versions of an artboard in a live grid (page 1); one of them refined colour by
// colour on a small canvas (page 2) and applied to the artboard, to a new artboard, or opened
// as a new document.
class ColorSuggestionsSheet : public BaseSheet,
                              public ECObjectsContainerColorDesignSuggestionGeneratorDelegate,
                              public ColorSuggestionsSheetSuggestionsCollectionViewDelegate {
    Q_OBJECT
public:
    // A static inline member gives each key one definition shared by all files that include this
    // header, so none is needed in a source file.
    static inline const QString SuggestionsCountKey = QStringLiteral("ColorSuggestionsSheetSuggestionsCount");
    static inline const QString ColorSimilarityThresholdKey
        = QStringLiteral("ColorSuggestionsSheetColorSimilarityThreshold");
    static inline const QString ColorHueSuggestionsModeKey
        = QStringLiteral("ColorSuggestionsSheetColorHueSuggestionsMode");
    // The text of this key lacks the word Sheet that the other keys have, so a key string cannot
    // be rebuilt from the pattern of its neighbours. Use the constant.
    static inline const QString AutoFillModeKey = QStringLiteral("ColorSuggestionsAutoFillMode");
    static inline const QString RandomizeHueKey = QStringLiteral("ColorSuggestionsSheetRandomizeHue");
    static inline const QString RandomizeSaturationKey = QStringLiteral("ColorSuggestionsSheetRandomizeSaturation");
    static inline const QString RandomizeValueKey = QStringLiteral("ColorSuggestionsSheetRandomizeValue");
    static inline const QString SuggestionsViewWidthKey = QStringLiteral("ColorSuggestionsSheetSuggestionsViewWidth");

    // The sheet takes neither object over: both pointers end up in QPointers, and whoever owns
    // them may destroy them while the sheet exists.
    ColorSuggestionsSheet(ECObjectsContainer* objectsContainer, ECDocument* document);
    ~ColorSuggestionsSheet() override;

    // Suggestions are made from colours in use: the artboard needs at least one colour an
    // object uses.
    static bool canSuggestColorsForObjectsContainer(const ECObjectsContainer* objectsContainer);
    // The alert shown instead of the sheet, window-modal on the window; answers the box.
    static QMessageBox* displayCantSuggestColorsAlertForSheetWindow(QWidget* window);
    static void registerInterface();

    QString interfaceName() const override { return QStringLiteral("ColorSuggestionsSheet"); }
    QString title() const override;
    bool isResizable() const override { return true; }
    // Together with the maximum below this bounds resizing to 900 by 400 up to 4000 by 4000; the
    // starting size is worked out separately, from the window.
    QSize minSheetSize() const override { return QSize(900, 400); }
    QSize maxSheetSize() const override { return QSize(4000, 4000); }
    QSize initialSize() const override { return initialSizeToFillWindowForSheet(); }

    // Null once the artboard has been destroyed elsewhere, so check the result before use. The
    // same holds for document().
    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocument* document() const { return m_document; }
    // Lent, not given: the unique_ptr keeps ownership, so callers must not delete the result or
    // keep it longer than the sheet.
    ECObjectsContainerColorDesignSuggestionGenerator* suggestionGenerator() const { return m_generator.get(); }
    // Null while no suggestion is held for refining. Replacing the held suggestion destroys the
    // old one, so do not store this pointer.
    ECObjectsContainerColorDesignSuggestion* currentRefineSuggestion() const { return m_currentRefineSuggestion.get(); }
    // This and the widget getters below read QPointers, so they return null before the widget is
    // set and again after it is deleted.
    ColorSuggestionsSheetSuggestionsCollectionView* collectionView() const { return m_collectionView; }
    ColorSuggestionsSheetColorPaletteView* suggestionsColorPaletteView() const { return m_suggestionsPaletteView; }
    ColorSuggestionsSheetColorPaletteView* refinePaletteView() const { return m_refinePaletteView; }
    ECDocumentCanvasView* refineCanvasView() const { return m_refineCanvasView; }
    QWidget* suggestionsContainerView() const { return m_suggestionsContainerView; }
    QWidget* refineContainerView() const { return m_refineContainerView; }
    QWidget* currentFrontContainerView() const { return m_currentFrontContainerView; }
    QWidget* optionsView() const { return m_optionsView; }
    QPushButton* applyInCurrentObjectsContainerButton() const { return m_applyInCurrentButton; }
    QPushButton* applyInNewObjectsContainerButton() const { return m_applyInNewButton; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* optionsButton() const { return m_optionsButton; }
    QPushButton* regenerateButton() const { return m_regenerateButton; }
    QSlider* optionsSuggestionsCountSlider() const { return m_countSlider; }
    QSlider* optionsColorSimilarityThresholdSlider() const { return m_thresholdSlider; }
    QComboBox* optionsColorHueSuggestionsModePopUpButton() const { return m_hueModePopUp; }
    QComboBox* optionsAutoFillPopUpButton() const { return m_autoFillPopUp; }
    QCheckBox* optionsRandomizeColorHueButton() const { return m_randomizeHueButton; }
    QCheckBox* optionsRandomizeColorSaturationButton() const { return m_randomizeSaturationButton; }
    QCheckBox* optionsRandomizeColorValueButton() const { return m_randomizeValueButton; }
    QSlider* optionsSuggestionViewWidthSlider() const { return m_widthSlider; }
    // Reports the flag m_paletteDragging, which starts as false.
    bool suggestionsPaletteViewWillBeginChangingColorCalled() const { return m_paletteDragging; }

signals:
    // Apply to New Artboard made this artboard; the document window shows it.
    void objectsContainerAdded(ECObjectsContainer* container);

public:
    // Q_INVOKABLE lets this and the next four actions be called by name through the meta-object.
    // The sender defaults to null, so an implementation cannot count on having one.
    Q_INVOKABLE void applyInCurrentObjectsContainer(QObject* sender = nullptr);
    // Shares its name with the const getter of the button. Called without an argument, a non-const
    // sheet picks this action, and a const sheet picks the getter.
    Q_INVOKABLE void applyInNewObjectsContainerButton(QObject* sender = nullptr);
    Q_INVOKABLE void back(QObject* sender = nullptr);
    Q_INVOKABLE void openOptionsWidget(QObject* sender = nullptr);
    Q_INVOKABLE void generateNewSuggestions(QObject* sender = nullptr);
    // This and the seven handlers below carry no Q_INVOKABLE, so the meta-object cannot find them
    // by name; a connection has to use a member pointer or a lambda. They are also given no value.
    void optionsSuggestionsCountSliderChanged();
    void optionsColorSimilarityThresholdSliderChanged();
    void optionsColorHueSuggestionsModePopUpButtonChanged();
    void optionsAutoFillPopUpButtonChanged();
    void optionsRandomizeColorHueButtonChanged();
    void optionsRandomizeColorSaturationButtonChanged();
    void optionsRandomizeColorValueButtonChanged();
    void optionsSuggestionViewWidthSliderChanged();

    void designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(
        ECObjectsContainerColorDesignSuggestionGenerator* generator) override;
    void designSuggestionGeneratorDelegateDidUpdateSuggestions(
        ECObjectsContainerColorDesignSuggestionGenerator* generator) override;
    void suggestionsCollectionViewDidClickOnSuggestionView(
        ColorSuggestionsSheetSuggestionsCollectionView* collectionView,
        ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView* suggestionView) override;
    void suggestionsCollectionViewWantsNewDocumentForSuggestionView(
        ColorSuggestionsSheetSuggestionsCollectionView* collectionView,
        ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView* suggestionView) override;

    // The palette view calls these three as its colour picker reports the begin, the changes and
    // the end of an edit. It passes itself along, which is how the palettes of the two pages can
    // be told apart.
    void paletteViewWillBeginChangingColor(ColorSuggestionsSheetColorPaletteView* paletteView);
    void paletteViewChangedColor(ColorSuggestionsSheetColorPaletteView* paletteView);
    void paletteViewDidEndChangingColor(ColorSuggestionsSheetColorPaletteView* paletteView);

    void presentContainerView(QWidget* containerView, bool rightToLeftAnimation);

protected:
    // Sees only the events of objects on which the sheet has been installed as a filter. Returning
    // true stops an event before its target gets it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetDidAppear() override;
    void teardown() override;
    TouchBar* makeTouchBar() override;

private:
    void updateTouchBarStates();

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
    // These three owners are destroyed in reverse order of declaration: the refine document first,
    // then the refined suggestion, then the generator, and all of them before the base class
    // destructor runs. Moving a declaration changes that order.
    std::unique_ptr<ECObjectsContainerColorDesignSuggestionGenerator> m_generator;
    std::unique_ptr<ECObjectsContainerColorDesignSuggestion> m_currentRefineSuggestion;
    // The refine canvas's document; it owns the refine copy's artboard.
    std::unique_ptr<ECDocument> m_refineDocument;
    bool m_paletteDragging = false;
    bool m_tornDown = false;

    // From here on the widgets are only watched. Deleting a parent widget deletes its children
    // too, and each pointer here then reads as null instead of dangling.
    QPointer<QWidget> m_containerView;
    QPointer<QWidget> m_suggestionsContainerView;
    QPointer<QWidget> m_refineContainerView;
    // A second reference to a widget, not an owner: clearing or changing it deletes nothing.
    QPointer<QWidget> m_currentFrontContainerView;
    QPointer<QWidget> m_refineCanvasViewContainerView;
    QPointer<ECDocumentCanvasView> m_refineCanvasView;
    QPointer<ColorSuggestionsSheetSuggestionsCollectionView> m_collectionView;
    // Both palettes have the same class, so a callback has to compare its argument with this
    // pointer and the next to know which page was edited.
    QPointer<ColorSuggestionsSheetColorPaletteView> m_suggestionsPaletteView;
    QPointer<ColorSuggestionsSheetColorPaletteView> m_refinePaletteView;
    QPointer<QWidget> m_optionsView;
    QPointer<QSlider> m_countSlider;
    QPointer<QSlider> m_thresholdSlider;
    QPointer<QComboBox> m_hueModePopUp;
    QPointer<QComboBox> m_autoFillPopUp;
    QPointer<QCheckBox> m_randomizeHueButton;
    QPointer<QCheckBox> m_randomizeSaturationButton;
    QPointer<QCheckBox> m_randomizeValueButton;
    QPointer<QSlider> m_widthSlider;
    QPointer<QPushButton> m_applyInCurrentButton;
    QPointer<QPushButton> m_applyInNewButton;
    QPointer<QPushButton> m_backButton;
    QPointer<QPushButton> m_optionsButton;
    QPointer<QPushButton> m_regenerateButton;
    QPointer<QPushButton> m_cancelButton;
};
