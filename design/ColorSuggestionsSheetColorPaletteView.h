// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerDelegate.h"
#include "core/model/ECColorHandleDelegate.h"
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/model/ECColorHandle.h"

#include <QMenu>
#include <QScrollArea>

#include <vector>

class ColorSuggestionsSheet;
class ColorSuggestionsSheetColorPaletteView;

// One colour of the strip: the original on the left, its replacement (or a rainbow while it
// is picked at random) on the right. A click opens the colour picker, or a menu once the
// colour was fixed; a right click puts it back to random.
class ColorSuggestionsSheetColorPaletteViewAdjustableColorView : public QWidget,
                                                                 public ECColorHandleDelegate,
                                                                 public ColorPickerDelegate {
    Q_OBJECT
public:
    using AdjustableColor = ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor;

    ColorSuggestionsSheetColorPaletteViewAdjustableColorView(const QRect& frame, AdjustableColor* adjustableColor,
                                                             ColorSuggestionsSheetColorPaletteView* paletteView);
    ~ColorSuggestionsSheetColorPaletteViewAdjustableColorView() override;

    AdjustableColor* adjustableColor() const { return m_adjustableColor; }
    void showColorPicker();
    Q_INVOKABLE void randomizeColor(QObject* sender = nullptr);
    Q_INVOKABLE void chooseDifferentColor(QObject* sender = nullptr);
    ColorPickerWidget* colorPickerWidget() const { return m_picker; }
    QMenu* menu() const { return m_menu; }

    void colorInColorHandleDidChange(ECColorHandle* handle) override;
    void colorPickerWillBeginChangingColorHandle(ColorPickerView* picker) override;
    void colorPickerDidChangeColorHandle(ColorPickerView* picker) override;
    void colorPickerDidEndChangingColorHandle(ColorPickerView* picker) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<AdjustableColor> m_adjustableColor;
    QPointer<ColorSuggestionsSheetColorPaletteView> m_paletteView;
    QPointer<ECColorHandle> m_handle;
    QPointer<ColorPickerWidget> m_picker;
    QPointer<QMenu> m_menu;
    std::vector<KeyValueObservation> m_observations;
};

// A strip of adjustable colours, most used first, centred, scrolling sideways when they do
// not fit.
class ColorSuggestionsSheetColorPaletteView : public QWidget {
    Q_OBJECT
public:
    using AdjustableColor = ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor;
    static constexpr int AdjustableColorViewsDefaultWidth = 100;

    explicit ColorSuggestionsSheetColorPaletteView(QWidget* parent = nullptr);

    void setColorSuggestionsSheet(ColorSuggestionsSheet* sheet) { m_sheet = sheet; }
    QList<AdjustableColor*> adjustableColors() const;
    void setAdjustableColors(const QList<AdjustableColor*>& colors);
    void rebuild();
    void layoutViews();
    int requiredWidthForAdjustableColorViews() const;
    QList<ColorSuggestionsSheetColorPaletteViewAdjustableColorView*> adjustableColorViews() const;
    QScrollArea* scrollView() const { return m_scrollView; }
    QWidget* contentView() const { return m_contentView; }

    // From the colour views' pickers, passed on to the sheet.
    void colorViewWillBeginChangingColor();
    void colorViewChangedColor();
    void colorViewDidEndChangingColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ColorSuggestionsSheet* m_sheet = nullptr; // not owned; clears itself through teardown
    QList<QPointer<AdjustableColor>> m_adjustableColors;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_contentView = nullptr;
    QList<QPointer<ColorSuggestionsSheetColorPaletteViewAdjustableColorView>> m_views;
};
