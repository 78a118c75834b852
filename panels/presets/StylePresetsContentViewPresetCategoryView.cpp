// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/presets/StylePresetsContentViewPresetCategoryView.h"

#include "panels/presets/StylePresetsContentView.h"
#include "panels/tools/ToolsPanelImages.h"
#include "platform/foundation/StringTables.h"

#include <QComboBox>
#include <QPixmap>

// Fills a button bar with a category pop-up and a lab button, and carries choices both ways
// between bar and panel. The panel's valueChanged signal brings a key, which leads either to
// refilling the pop-up or only to moving its selection; a user's pick goes back to the panel as an
// index. No categories are loaded on construction, so the pop-up stays empty until the panel
// announces them. m_updatingPopup marks changes made by the code itself, and teardown() ends the
// link to the panel.
StylePresetsContentViewPresetCategoryView::StylePresetsContentViewPresetCategoryView(
    const QRect& frame, StylePresetsContentView* stylePresetsContentView, QWidget* parent)
    : ButtonBar(parent)
    , m_stylePresetsContentView(stylePresetsContentView)
{
    setObjectName(QStringLiteral("StylePresetsContentViewPresetCategoryView"));
    setGeometry(frame);
    setDrawsTopSeparator(true);
    setBackgroundMode(2);

    auto* popup = new QComboBox;
    popup->setObjectName(QStringLiteral("categoriesPopupButton"));
    QFont font = popup->font();
    font.setPixelSize(11);
    popup->setFont(font);
    popup->resize(100, 24);
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_categoriesPopupButton = popup;
    connect(popup, &QComboBox::activated, this, &StylePresetsContentViewPresetCategoryView::categoriesPopupDidChange);

    auto lab = ButtonBarItem::create(QStringLiteral("presetsLabButton"));
    lab->setAlignment(2);
    lab->setTarget(this);
    lab->setMouseUpAction(QStringLiteral("openPresetsLab:"));
    lab->setIcon(QPixmap::fromImage(ToolsPanelImages::imageNamed(QStringLiteral("StylePresets"))));
    lab->setTitle(localized(QStringLiteral("_StylePresetsContentView_OpenPresetsLab")));

    auto categories = ButtonBarItem::create(QStringLiteral("categoriesPopupButton"));
    categories->setAlignment(0);
    categories->setCustomView(popup);
    categories->setMinWidth(100);
    categories->setMaxWidth(220);
    setItemsAndRebuildWithoutDelay({ lab, categories });

    // Without a panel there is no connection, and m_observersAdded stays false so that teardown()
    // has nothing to cut.
    if (stylePresetsContentView) {
        m_panelObservation = connect(stylePresetsContentView, &BaseContainerContentView::valueChanged, this,
                                     &StylePresetsContentViewPresetCategoryView::panelValueChanged);
        m_observersAdded = true;
    }
}

StylePresetsContentViewPresetCategoryView::~StylePresetsContentViewPresetCategoryView() { teardown(); }

// Runs from the destructor and can run earlier: the flag lets the disconnect happen once, and the
// cleared panel pointer turns later slot calls into no-ops.
void StylePresetsContentViewPresetCategoryView::teardown()
{
    if (m_observersAdded) {
        m_observersAdded = false;
        disconnect(m_panelObservation);
    }
    m_stylePresetsContentView = nullptr;
    ButtonBar::teardown();
}

void StylePresetsContentViewPresetCategoryView::setEnabled(bool enabled)
{
    if (m_categoriesPopupButton)
        m_categoriesPopupButton->setEnabled(enabled);
}

void StylePresetsContentViewPresetCategoryView::panelValueChanged(const QString& key)
{
    if (key == QLatin1String("filterPresetCategories"))
        reloadCategories();
    else if (key == QLatin1String("currentFilterPresetCategory"))
        selectCurrentCategory();
}

void StylePresetsContentViewPresetCategoryView::reloadCategories()
{
    if (!m_stylePresetsContentView || !m_categoriesPopupButton)
        return;
    const QVariantList categories = m_stylePresetsContentView->filterPresetCategories();
    // An empty list leaves the pop-up's present items and choice as they are.
    if (categories.isEmpty())
        return;
    m_updatingPopup = true;
    m_categoriesPopupButton->clear();
    for (const QVariant& category : categories) {
        const QVariantMap map = category.toMap();
        // A category without a name still gets its row, because the row number is later handed to
        // the panel as the category index.
        m_categoriesPopupButton->addItem(map.value(QStringLiteral("name")).toString(), map);
    }
    m_updatingPopup = false;
    // Qt selects the first row when an empty combo box is filled, so the panel's own choice has to
    // be set again.
    selectCurrentCategory();
    m_categoriesPopupButton->adjustSize();
    alignViews();
}

void StylePresetsContentViewPresetCategoryView::selectCurrentCategory()
{
    if (!m_stylePresetsContentView || !m_categoriesPopupButton)
        return;
    // The panel's categories and the pop-up's items are the same list, in the same order.
    const int index = m_stylePresetsContentView->currentFilterPresetCategoryIndex();
    // An index of -1 (no category), or of 3 with three rows, leaves the selection untouched.
    if (index < 0 || index >= m_categoriesPopupButton->count())
        return;
    m_updatingPopup = true;
    m_categoriesPopupButton->setCurrentIndex(index);
    m_updatingPopup = false;
}

void StylePresetsContentViewPresetCategoryView::categoriesPopupDidChange(int index)
{
    // Without this check a change the panel caused could be sent back to it as a user's pick.
    if (m_updatingPopup || !m_stylePresetsContentView)
        return;
    m_stylePresetsContentView->setCurrentFilterPresetCategoryIndex(index);
}

void StylePresetsContentViewPresetCategoryView::openPresetsLab(QObject*)
{
    if (m_stylePresetsContentView)
        m_stylePresetsContentView->openPresetsLab();
}
