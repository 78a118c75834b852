// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditLineDashSheet.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"

#include <QLabel>

#include <algorithm>

#include <cmath>

namespace {

// Used both for the read in descriptorOf and for the write in updateForChangedLineDashDescriptor,
// so the sheet loads and stores the same property.
const QString kLineDashKey = QStringLiteral("lineDashDescriptor");

// Null objects and values of another type both give nullopt, which the sheet treats as a solid
// line.
std::optional<ECLineDashDescriptor> descriptorOf(QObject* object)
{
    if (!object)
        return std::nullopt;
    const QVariant value = valueForKey(object, kLineDashKey);
    // The exact type is compared because value() on a variant it cannot convert returns a
    // default-constructed descriptor, which would then pass for a real dash pattern.
    if (value.metaType() != QMetaType::fromType<ECLineDashDescriptor>())
        return std::nullopt;
    return value.value<ECLineDashDescriptor>();
}

} // namespace

EditLineDashSheet::EditLineDashSheet(const QList<QObject*>& objectsToEditLineDash)
{
    // Null entries are dropped here. Targets deleted later turn into null weak pointers, which is
    // why the other loops over m_objects test each entry again.
    for (QObject* object : objectsToEditLineDash)
        if (object)
            m_objects.append(object);
    m_reference = m_objects.isEmpty() ? nullptr : m_objects.first().data();
    // Only the first target's pattern is loaded. Targets with other patterns keep them until the
    // first change, which writes this descriptor to all of them.
    m_descriptor = descriptorOf(m_reference);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("EditLineDashSheetContentView"));
    content->setFixedSize(ContentWidth, ContentHeight);
    auto* countLabel = new QLabel(localized(QStringLiteral("_EditLineDashSheet_Count")), content);
    countLabel->setGeometry(SideInset, 16, 150, 26);
    auto* count = new QComboBox(content);
    count->setObjectName(QStringLiteral("lineDashCountPopUpButton"));
    // The item data carries the count, with 0 for a solid line, so the handlers look entries up by
    // data and do not depend on row positions or translated text.
    count->addItem(localized(QStringLiteral("_EditLineDashSheet_NoDash")), 0);
    for (int n = 1; n <= MaximumDashLengthsCount; ++n)
        count->addItem(QString::number(n), n);
    count->setGeometry(SideInset + 154, 16, 200, 26);
    auto* preview = new EditLineDashSheetPreviewView(content);
    preview->setGeometry(SideInset, 54, ContentWidth - 2 * SideInset, 60);
    auto* ok = new QPushButton(localized(QStringLiteral("_Common_OK")), content);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // Right-aligned at the bottom: x = 640 - 24 - 100 = 516 and y = 250 - 16 - 30 = 204.
    ok->setGeometry(ContentWidth - SideInset - 100, ContentHeight - 16 - 30, 100, 30);
    // activated fires only when the user picks an entry. currentIndexChanged would also fire for
    // the setCurrentIndex in interfaceDidLoad and write to the targets just by opening the sheet.
    connect(count, &QComboBox::activated, this, [this](int) { lineDashCountPopUpButtonChanged(); });
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    m_content = content;
    m_previewView = preview;
    m_countPopUpButton = count;
    m_okButton = ok;
    setContentView(content);
}

EditLineDashSheet::~EditLineDashSheet() = default;

QString EditLineDashSheet::title() const { return localized(QStringLiteral("_EditLineDashSheet_Title")); }

QList<QObject*> EditLineDashSheet::objectsToEditLineDash() const
{
    QList<QObject*> objects;
    for (const QPointer<QObject>& object : m_objects)
        if (object)
            objects.append(object);
    return objects;
}

void EditLineDashSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    // findData gives -1 for a count that has no entry, such as one above 8. The max then selects
    // the first entry, while m_descriptor itself stays unchanged.
    if (m_countPopUpButton)
        m_countPopUpButton->setCurrentIndex(
            std::max(0, m_countPopUpButton->findData(m_descriptor ? m_descriptor->dashLengthsCount() : 0)));
    // Shown as it is; nothing is written until the user changes something.
    updatePreviewView();
    updateDashValueViews();
}

void EditLineDashSheet::lineDashCountPopUpButtonChanged()
{
    const int count = m_countPopUpButton ? m_countPopUpButton->currentData().toInt() : 0;
    if (count > 0) {
        // Going from solid to dashed starts with a default descriptor. An existing one is kept and
        // only has its count changed.
        if (!m_descriptor)
            m_descriptor = ECLineDashDescriptor();
        m_descriptor->setDashLengthsCount(std::min(count, MaximumDashLengthsCount));
    } else {
        m_descriptor.reset();
    }
    updateForChangedLineDashDescriptor();
}

void EditLineDashSheet::dashValueViewDidChangeValueTo(EditLineDashSheetDashValueView* view, double value)
{
    // The index must lie within the current count. With no descriptor the line is solid and there
    // is no length to set.
    if (!view || !m_descriptor || view->index() < 0 || view->index() >= m_descriptor->dashLengthsCount())
        return;
    m_descriptor->setDashLengthAtIndex(view->index(), value);
    updateForChangedLineDashDescriptor();
}

void EditLineDashSheet::updatePreviewView()
{
    if (m_previewView)
        m_previewView->setLineDashDescriptor(m_descriptor);
}

// Keeps the fields that are still needed and adds or deletes only at the end of the list. This
// runs on every keystroke, so rebuilding all fields would destroy the one being typed in; the text
// of kept fields is not rewritten either.
void EditLineDashSheet::updateDashValueViews()
{
    if (!m_content || !m_previewView)
        return;
    const int n = m_descriptor ? m_descriptor->dashLengthsCount() : 0;
    // Removing from the end keeps each remaining view's index equal to its position in the list.
    while (m_dashValueViews.size() > n)
        delete m_dashValueViews.takeLast();
    const QList<double> lengths = m_descriptor ? m_descriptor->dashLengths() : QList<double>();
    while (m_dashValueViews.size() < n) {
        const int index = int(m_dashValueViews.size());
        auto* view = new EditLineDashSheetDashValueView(QRect(0, 0, 70, 55), index, index % 2 == 1, this, m_content);
        // A length missing from the list falls back to 1, the smallest value a field reports.
        view->setValue(lengths.value(index, 1.0));
        view->show();
        m_dashValueViews.append(view);
    }
    // n equal slots across the content less the side insets, 25 points under the preview.
    const int y = m_previewView->geometry().y() + m_previewView->height() + 25;
    const float width = float(m_content->width() - 2 * SideInset);
    // Each view is centred in its slot. With n = 2 the width is 640 - 48 = 592, the slot centres
    // are 172 and 468, and views 70 wide start at x = 137 and 433. For n = 0 the loop body, and so
    // the division by n, is not reached.
    for (int i = 0; i < n; ++i) {
        EditLineDashSheetDashValueView* view = m_dashValueViews.at(i);
        const float x = float(SideInset) + (float(i) + 0.5f) * width / float(n) - float(view->width()) / 2.0f;
        view->move(int(std::lround(x)), y);
    }
    // Chains the count button, the fields in index order and then OK. It is redone on each update
    // because new widgets join the end of the focus chain, behind OK.
    QWidget* previous = m_countPopUpButton;
    for (EditLineDashSheetDashValueView* view : std::as_const(m_dashValueViews)) {
        if (previous)
            QWidget::setTabOrder(previous, view->textField());
        previous = view->textField();
    }
    if (previous && m_okButton)
        QWidget::setTabOrder(previous, m_okButton);
}

// Common end of both edit handlers, which change m_descriptor first. An empty descriptor is
// written as an invalid QVariant, meaning no dash.
void EditLineDashSheet::updateForChangedLineDashDescriptor()
{
    updatePreviewView();
    updateDashValueViews();
    // Each target its own value: the descriptor is a value, never shared.
    const QVariant value = m_descriptor ? QVariant::fromValue(m_descriptor->copy()) : QVariant();
    for (const QPointer<QObject>& object : std::as_const(m_objects))
        if (object)
            setValueForKeyPath(object, kLineDashKey, value);
}

// Every change has already reached the targets, so closing is all that is left to do.
void EditLineDashSheet::save(QObject*) { close(this); }

TouchBar* EditLineDashSheet::makeTouchBar()
{
    auto* bar = new TouchBar(this);
    bar->setItemFactory([this](TouchBar*, const QString& identifier) -> TouchBarItem* {
        // The factory builds only the OK item and answers null for other identifiers. The string
        // must match the one in the default and principal identifiers below.
        if (identifier != QLatin1String("OKButton"))
            return nullptr;
        auto* item = new TouchBarItem(identifier);
        auto* button = new QPushButton(localized(QStringLiteral("_Common_OK")));
        button->setShortcut(QKeySequence(Qt::Key_Return));
        connect(button, &QPushButton::clicked, this, [this] { save(); });
        item->setView(button);
        return item;
    });
    bar->setDefaultItemIdentifiers({ QStringLiteral("OKButton") });
    bar->setPrincipalItemIdentifier(QStringLiteral("OKButton"));
    return bar;
}
