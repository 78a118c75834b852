// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BaseSheet.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/StringTables.h"

#include <QHBoxLayout>
#include <QPushButton>

// Keeps a sheet's palette in step with the general tint: initialize() subscribes, and both the
// notification and interfaceDidLoad() lead to appearanceChanged(). It also offers a window-filling
// size and a ready Cancel and Apply row.
BaseSheet::BaseSheet(QObject* parent)
    : KTBaseSheet(parent)
{
}

BaseSheet::~BaseSheet() = default;

void BaseSheet::initialize()
{
    KTBaseSheet::initialize();
    // A valid token means the observer exists, so a repeated call adds no second one.
    if (!m_tintObservation.isValid()) {
        m_tintObservation = NotificationCenter::defaultCenter().addObserver(
            ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
            [this](const Notification&) { appearanceChanged(); }, this);
    }
}

void BaseSheet::interfaceDidLoad()
{
    KTBaseSheet::interfaceDidLoad();
    appearanceChanged();
}

void BaseSheet::appearanceChanged()
{
    // The tint can change before the sheet exists; interfaceDidLoad() then applies the palette.
    if (sheet())
        sheet()->setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
}

QSize BaseSheet::initialSizeToFillWindowForSheet() const
{
    QWidget* parentWindow = windowForSheet() ? windowForSheet()->window() : nullptr;
    // A parent frame of 1000 × 800 gives 976 × 736.
    return sizeToFillWindow(parentWindow ? parentWindow->frameGeometry().size() : QSize(0, 0));
}

BaseSheet::CancelApplyRow BaseSheet::makeCancelApplyRow(QWidget* parent)
{
    CancelApplyRow row;
    // The layout is returned unattached, so the caller has to install it.
    row.layout = new QHBoxLayout;
    row.layout->addStretch();
    row.cancelButton = new QPushButton(localized(QStringLiteral("_Common_Cancel")), parent);
    // Otherwise Cancel, when focused in a dialog, would take over Enter from Apply.
    row.cancelButton->setAutoDefault(false);
    row.applyButton = new QPushButton(localized(QStringLiteral("_Common_Apply")), parent);
    row.applyButton->setDefault(true);
    row.layout->addWidget(row.cancelButton);
    row.layout->addWidget(row.applyButton);
    return row;
}
