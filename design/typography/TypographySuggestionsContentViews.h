// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager.h"
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager.h"
#include "design/typography/TypographySuggestionsInputComponentControl.h"
#include "design/typography/TypographySuggestionsMainView.h"
#include "platform/foundation/NotificationCenter.h"

#include <QMutex>
#include <QPointer>

// The header needs just the name of this class for its pointer members and the accessor; code that
// calls into the canvas has to include its full definition.
class ECDocumentCanvasView;
class ImageBrowserView;

// Implements the input controls' delegate, so a forward Tab or Return in a field with no next view
// set can be answered here. The QObject-derived base has to stay first in the list, because moc
// expects it there when a class has several bases.
class TypographySuggestionsNameContentView : public TypographySuggestionsBaseContentView,
                                             public TypographySuggestionsInputComponentControlDelegate {
    Q_OBJECT
public:
    using TypographySuggestionsBaseContentView::TypographySuggestionsBaseContentView;
    void interfaceDidLoad() override;
    void didBecomeVisible() override;
    bool hasNextButton() const override { return true; }
    bool hasSpacingOnRight() const override { return true; }
    bool hasSpacingOnLeft() const override { return true; }
    bool goNext() override;
    void teardown() override;
    // Reached from the control's moveFocusTo(true) when no next view is set. A backward move never
    // comes here: without a previous view it simply does nothing.
    void typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(
        TypographySuggestionsInputComponentControl*) override;

    // QPointer does not own the widget and turns null once the control is deleted, so code that
    // may run late has to test it first.
    QPointer<TypographySuggestionsInputComponentControl> nameComponentControl;
    QPointer<TypographySuggestionsInputComponentControl> initialsComponentControl;
};

// Has a single input control, so a forward Tab or Return from it has no sibling field to go to and
// can end in the delegate callback below.
class TypographySuggestionsTaglineContentView : public TypographySuggestionsBaseContentView,
                                                public TypographySuggestionsInputComponentControlDelegate {
    Q_OBJECT
public:
    using TypographySuggestionsBaseContentView::TypographySuggestionsBaseContentView;
    void interfaceDidLoad() override;
    void willBecomeVisible() override;
    void didBecomeVisible() override;
    bool hasNextButton() const override { return true; }
    bool hasBackButton() const override { return true; }
    void teardown() override;
    void typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(
        TypographySuggestionsInputComponentControl*) override;

    QPointer<TypographySuggestionsInputComponentControl> taglineComponentControl;
};

// Overrides hasBackButton() but not hasNextButton(), so the next button is left to the base
// class's answer. A choice among the results arrives through imageBrowserViewDidClickOnItem()
// instead.
class TypographySuggestionsSuggestionsContentView : public TypographySuggestionsBaseContentView,
                                                    public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    // The name and tagline views inherit the base constructors; this one declares its own, with
    // the same kind of map that informationForNextFrontView() returns.
    TypographySuggestionsSuggestionsContentView(TypographySuggestionsMainView* mainView,
                                                const QVariantMap& information);
    void interfaceDidLoad() override;
    void willBecomeVisible() override;
    void didBecomeVisible() override;
    bool hasBackButton() const override { return true; }
    // Being const, it can report just what the members already hold, so a clicked result has to be
    // stored before this is asked.
    QVariantMap informationForNextFrontView() const override;
    void teardown() override;
    void appearanceChanged();
    void rebuildImageBrowserItems();
    // The cell background's alpha by general tint and hover.
    static double cellBackgroundAlpha(int generalTint, bool hovered);

    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double scale) override;
    QColor backgroundColorOfItem(const ImageBrowserItemPtr& item, ImageBrowserView* view, bool isHovered,
                                 bool isSelected) override;

    QPointer<ImageBrowserView> suggestionsImageBrowserView;
    // Hands out a plain pointer without ownership; it is null when the generator was never set or
    // has been destroyed. Do not keep it across a return to the event loop without a guard.
    ECObjectsContainerNameTypographySuggestionsGenerator* generator() const { return m_generator; }
    // Returns the list by value. Qt shares the data until one side changes it, so a caller's copy
    // keeps its entries when m_results is replaced later.
    QList<ECTypographyResultPtr> generatorResults() const { return m_results; }
    int generationCount() const { return m_generations; }

private:
    QPointer<ECObjectsContainerNameTypographySuggestionsGenerator> m_generator;
    QList<ECTypographyResultPtr> m_results;
    ECTypographyResultPtr m_selectedResult;
    // Holds the observation open. The input control releases its own token of this kind in
    // teardown() before it drops anything else, so no notification meets a half-dismantled object.
    NotificationCenter::Token m_tintObservation;
    int m_generations = 0;
};

class TypographySuggestionsTextSubstitutionsContentView : public TypographySuggestionsBaseContentView {
    Q_OBJECT
public:
    TypographySuggestionsTextSubstitutionsContentView(TypographySuggestionsMainView* mainView,
                                                      const QVariantMap& information);
    // Static, so the question can be put with the same two arguments the constructor takes, before
    // a view exists.
    static bool canShowForMainView(TypographySuggestionsMainView* mainView, const QVariantMap& information);
    void interfaceDidLoad() override;
    void willBecomeVisible() override;
    bool hasBackButton() const override { return true; }
    bool hasNextButton() const override { return true; }
    QVariantMap informationForNextFrontView() const override;
    void teardown() override;
    void rebuild();
    // Q_INVOKABLE lets this be called by name through the meta-object system, so renaming it or
    // changing its parameter breaks such callers at run time and not at compile time.
    Q_INVOKABLE void pointOfInterestClickedWithUserInfo(const QVariant& userInfo);
    void typographySuggestionsTextSubstitutionsWidgetDidSelectLetterForReplacement(
        const ECTypographyInputLetterPtr& letter);
    // The side of a letter's marker.
    static double markerSideForRect(const QRectF& rect);
    // The side of the marker over a letter of that frame on screen; 0 when a marker would hide
    // too much of the letter to leave it readable (small letters, such as a tagline's).
    static double readableMarkerSideForViewRect(const QRectF& viewRect);

    ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager* textSubstitutionManager() const
    {
        return m_manager;
    }
    // Gives no ownership: the QPointer behind it turns null when the canvas is deleted, so test
    // the result before each use.
    ECDocumentCanvasView* canvasView() const { return m_canvasView; }
    QPointer<QWidget> canvasViewContainerView;

protected:
    // Sees events just from objects on which this view was installed as a filter. Returning true
    // stops an event from reaching its target, so events that are merely observed have to return
    // false or go to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPointsOfInterest();

    QPointer<ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager> m_manager;
    QPointer<ECDocumentCanvasView> m_canvasView;
};

// Also leaves hasNextButton() to the base class and takes its choice from a click in the image
// browser, like the suggestions view.
class TypographySuggestionsFilterSuggestionsContentView : public TypographySuggestionsBaseContentView,
                                                          public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    TypographySuggestionsFilterSuggestionsContentView(TypographySuggestionsMainView* mainView,
                                                      const QVariantMap& information);
    void interfaceDidLoad() override;
    void willBecomeVisible() override;
    void didBecomeVisible() override;
    bool hasBackButton() const override { return true; }
    QVariantMap informationForNextFrontView() const override;
    void teardown() override;
    void rebuildImageBrowserItems();
    // The cell size for the first variant's artboard size and the padding.
    static QSizeF cellSizeForFirstResultSize(const QSizeF& size, int padding);

    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double scale) override;
    // Here the view gets the painter for the image and, below, for the background, where the
    // suggestions view merely supplies a colour through backgroundColorOfItem().
    bool drawImage(const QImage& image, const ImageBrowserItemPtr& ofItem, QPainter* inContext,
                   const QRectF& inViewBounds, const QRectF& withProposedImageRect, bool isHovered,
                   bool isSelected) override;
    bool drawBackgroundOfItem(const ImageBrowserItemPtr& item, QPainter* painter, const QRectF& inBounds,
                              ImageBrowserView* view, bool isHovered, bool isSelected) override;

    QPointer<ImageBrowserView> suggestionsImageBrowserView;
    QList<ECTypographyResultPtr> generatedResults() const { return m_results; }
    int generationCount() const { return m_generations; }

private:
    // A guarded pointer, not an owning one: it turns null if the manager is destroyed first, while
    // the results in m_results stay in this view's own list.
    QPointer<ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager> m_manager;
    QList<ECTypographyResultPtr> m_results;
    ECTypographyResultPtr m_selectedResult;
    int m_generations = 0;
};

// The letters that may replace one letter of a design, by category.
class TypographySuggestionsTextSubstitutionsWidget : public BaseFloatingWidget,
                                                     public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    TypographySuggestionsTextSubstitutionsWidget(TypographySuggestionsTextSubstitutionsContentView* view,
                                                 const ECTypographySubstitutionInformationPtr& information);
    ~TypographySuggestionsTextSubstitutionsWidget() override;
    int defaultContentViewSpacing() const override { return 0; }
    void rebuild();
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    // Thumbnail threads read m_result, so work done for this request may run off the GUI thread. A
    // QImage can be created there, which a QPixmap in general cannot, and widgets must not be
    // touched from there.
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double scale) override;

protected:
    void initialize() override;

private:
    // Guarded because this floating widget and the view can be destroyed in either order; test it
    // before passing a chosen letter on.
    QPointer<TypographySuggestionsTextSubstitutionsContentView> m_view;
    ECTypographySubstitutionInformationPtr m_information;
    ECTypographyResultPtr currentResult() const;

    // Pairs with m_result: replacing the result on one thread while a thumbnail thread copies it
    // would be a data race, so both sides have to hold the lock. It is mutable so that const
    // methods such as currentResult() can take it.
    mutable QMutex m_resultMutex;
    ECTypographyResultPtr m_result; // read by the thumbnail threads
    QPointer<ImageBrowserView> m_browser;
};
