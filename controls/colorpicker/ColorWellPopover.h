// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerDelegate.h"
#include "core/model/ECColorHandleDelegate.h"

#include <QObject>
#include <QPointer>

class ColorPickerWidget;
class ColorWell;
class ECColorHandle;
class ECColorsContainer;

// The colour popover of a toolkit colour well: the same picker every fill uses, on a free
// handle that holds the well's colour. It offers the colours of the well's artboard (the
// well's "colorsContainer" property, else the document window's active artboard) and
// writes each change back into the well.
class ColorWellPopover : public QObject, public ColorPickerDelegate, public ECColorHandleDelegate {
    Q_OBJECT
public:
    // Makes every colour well open this popover.
    static void install();
    // The popover open for a well, or nullptr.
    static ColorWellPopover* current();
    // The artboard colours offered for a well.
    static ECColorsContainer* colorsContainerForWell(const ColorWell* well);

    ColorWell* well() const;
    ColorPickerWidget* widget() const;
    ECColorHandle* colorHandle() const;

    void colorInColorHandleDidChange(ECColorHandle* handle) override;
    ECColorsContainer* colorPickerColorsContainerForFreeHandle(ColorPickerView* picker) override;

private:
    explicit ColorWellPopover(ColorWell* well);
    static void open(ColorWell* well);
    static void close(ColorWell* well);
    void wellColorChanged();

    QPointer<ColorWell> m_well;
    QPointer<ColorPickerWidget> m_widget;
    QPointer<ECColorHandle> m_handle;
    QPointer<ECColorsContainer> m_colors;
    bool m_writingWell = false;
};
