// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/startup/StartupWindowControllerSectionDocuments.h"
#include "platform/foundation/ClassRegistry.h"

#include <QPointer>
#include <QWidget>

// Lays out one section of the startup window as nested widgets: a container with a scroll area,
// bands inside it for the sub-sections, and tiles inside the bands for the single items. The base
// container gives section views a common interface whose hooks do nothing by default, and its
// registry alias is typed for creating views from a section and a parent widget. Sections and
// sub-sections are watched through weak pointers, while a tile shares ownership of its item.
// Building the child widgets and aligning them are separate calls, so a layout can be redone
// without making the tiles again.
class QScrollArea;
class QVariantAnimation;
class StartupWindowControllerBaseSection;
class StartupWindowControllerSection;
class StartupWindowControllerSubSection;

// The base of every section view.
class StartupWindowControllerBaseSectionContainerView : public QWidget {
    Q_OBJECT
public:
    using Registry
        = ClassRegistry<StartupWindowControllerBaseSectionContainerView, StartupWindowControllerBaseSection*, QWidget*>;
    static void registerViewClasses();

    StartupWindowControllerBaseSectionContainerView(StartupWindowControllerBaseSection* section, QWidget* parent);
    StartupWindowControllerBaseSection* section() const { return m_section; }

    // These three hooks are empty rather than pure, so a section view without tiles or images need
    // not override them.
    virtual void buildViews() { }
    virtual void startQueryingImages() { }
    virtual void sectionShouldCollapseToDefault() { }

private:
    // Turns null by itself when the section is destroyed, so section() can return null while the
    // view still exists and callers have to check it.
    QPointer<StartupWindowControllerBaseSection> m_section;
};

class StartupWindowControllerSectionContainerViewSubSectionView;

// A scrolling grid of bands, one per sub-section.
class StartupWindowControllerSectionContainerView : public StartupWindowControllerBaseSectionContainerView {
    Q_OBJECT
public:
    StartupWindowControllerSectionContainerView(StartupWindowControllerBaseSection* section, QWidget* parent);

    void buildViews() override;
    void rebuildSubviews();
    void alignSubviews();
    void startQueryingImages() override;
    void sectionShouldCollapseToDefault() override;

    StartupWindowControllerSection* tileSection() const;
    QScrollArea* scrollView() const { return m_scrollView; }
    QList<StartupWindowControllerSectionContainerViewSubSectionView*> subSectionViews() const
    {
        // The list is returned by value, but its pointers still refer to this view's own bands. Do
        // not keep them longer than the bands live.
        return m_subSectionViews;
    }
    bool showsPlaceholder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Paints on another widget than this one. Qt allows painting on a widget only during that
    // widget's own paint event, so the call belongs in the handling of a paint event for the
    // widget passed in.
    void drawPlaceholder(QWidget* onto);

    QScrollArea* m_scrollView = nullptr;
    QWidget* m_documentView = nullptr;
    QList<StartupWindowControllerSectionContainerViewSubSectionView*> m_subSectionViews;
};

class StartupWindowControllerSectionContainerViewDocumentView;

// One band: the tiles of a sub-section, centred, with its title up the left margin.
class StartupWindowControllerSectionContainerViewSubSectionView : public QWidget {
    Q_OBJECT
public:
    StartupWindowControllerSectionContainerViewSubSectionView(StartupWindowControllerSubSection* subSection,
                                                              QWidget* parent);
    StartupWindowControllerSubSection* subSection() const { return m_subSection; }
    // Asks for the height at a given width without changing the band, so a container can work out
    // its layout before it resizes anything.
    int requiredHeightForWidth(int width) const;
    void buildSubviews();
    void alignSubviews();
    QList<StartupWindowControllerSectionContainerViewDocumentView*> documentViews() const { return m_documentViews; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Weak like the section pointer of the base view: subSection() gives null once the sub-section
    // is gone.
    QPointer<StartupWindowControllerSubSection> m_subSection;
    QList<StartupWindowControllerSectionContainerViewDocumentView*> m_documentViews;
};

// One tile: a card with the item's thumbnail that grows under the mouse, springs when
// pressed and opens its item on a click.
class StartupWindowControllerSectionContainerViewDocumentView : public QWidget {
    Q_OBJECT
public:
    StartupWindowControllerSectionContainerViewDocumentView(const StartupWindowDocumentPointer& document,
                                                            QWidget* parent);
    ~StartupWindowControllerSectionContainerViewDocumentView() override;

    StartupWindowDocumentPointer document() const { return m_document; }
    // Static, so a layout can be computed from the tile size before a tile exists.
    static QSize defaultSize() { return QSize(190, 150); }
    QRectF rectForImage() const;

    bool mouseIsInsideImageRect() const { return m_mouseIsInsideImageRect; }
    bool mouseDownInside() const { return m_mouseDownInside; }
    bool isShowingProgressIndicator() const { return m_showsProgress; }
    QVariantAnimation* orderInAnimation() const { return m_orderIn; }
    QVariantAnimation* hoverAnimation() const { return m_hover; }

    void updateLayersWithOrderInAnimation(bool animate);
    void showProgressIndicator();
    void hideProgressIndicator();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void checkMouseInsideImageRect(const QPointF& position, bool inside);
    void springBack();

    // A shared reference that keeps the item alive while the tile shows it, even if other holders
    // have let go of it.
    StartupWindowDocumentPointer m_document;
    QImage m_thumbnail;
    // Being inside the tile and being inside the image are tracked apart, because rectForImage()
    // has its own bounds within the widget.
    bool m_mouseIsInside = false;
    bool m_mouseIsInsideImageRect = false;
    bool m_mouseDownInside = false;
    bool m_showsProgress = false;
    QVariantAnimation* m_orderIn = nullptr; // 0 → 1 over 0.4 s: scale 0.85 → 1, opacity over the first 0.3 s
    QVariantAnimation* m_hover = nullptr; // contents scale 1 ↔ 1.1
    QVariantAnimation* m_press = nullptr; // card scale 1 → 0.95 and back
    QVariantAnimation* m_progressFade = nullptr;
};
