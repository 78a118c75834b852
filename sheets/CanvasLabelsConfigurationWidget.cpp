// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/CanvasLabelsConfigurationWidget.h"

#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "sheets/EditLabelsSheet.h"

#include <QLabel>
#include <QVBoxLayout>

// Builds the popover's content and ties it to the artboard that is active on the canvas. The
// constructor registers a builder, which makes the controls and stores them in the owner;
// interfaceDidLoad() then fills them from the artboard and connects them. From there each change
// is passed straight to the artboard that is active at that moment. The canvas, the window and the
// controls are held by guarded pointers, so any of them may be gone when a handler runs.
void CanvasLabelsConfigurationWidget::registerInterface()
{
    // Each constructor calls this, but the builder is registered just once per process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The builder captures nothing and gets its owner as an argument, so the one registration
    // serves every instance.
    InterfaceLibrary::shared().registerBuilderFor<CanvasLabelsConfigurationWidget>(
        QStringLiteral("CanvasLabelsConfigurationWidget"), [](CanvasLabelsConfigurationWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("CanvasLabelsConfigurationWidgetContentView"));
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(12, 10, 12, 12);
            layout->setSpacing(8);
            auto* headline
                = new QLabel(localized(QStringLiteral("_CanvasLabelsConfigurationWidget_Headline")), content);
            QFont bold = headline->font();
            bold.setBold(true);
            headline->setFont(bold);
            layout->addWidget(headline);
            auto* note
                = new QLabel(localized(QStringLiteral("_CanvasLabelsConfigurationWidget_ArtboardNote")), content);
            note->setObjectName(QStringLiteral("labelsArtboardNote"));
            note->setWordWrap(true);
            layout->addWidget(note);
            owner->m_labelsListView = new LabelsSelectionListView(QRect(0, 0, 280, 200), nullptr, content);
            owner->m_labelsListView->setMinimumSize(280, 200);
            // The stretch of 1 gives spare height to the list, while the labels, the checkbox and
            // the button keep theirs.
            layout->addWidget(owner->m_labelsListView, 1);
            owner->m_tintSelectionCheckbox
                = new QCheckBox(localized(QStringLiteral("_CanvasLabelsConfigurationWidget_TintSelection")), content);
            layout->addWidget(owner->m_tintSelectionCheckbox);
            owner->m_editLabelsButton
                = new QPushButton(localized(QStringLiteral("_CanvasLabelsConfigurationWidget_EditLabels")), content);
            layout->addWidget(owner->m_editLabelsButton, 0, Qt::AlignLeft);
            // 304 is the list's 280 plus the side margins of 12 each; longer translated texts can
            // make the content larger.
            content->resize(content->sizeHint().expandedTo(QSize(304, 300)));
            return content;
        });
}

CanvasLabelsConfigurationWidget::CanvasLabelsConfigurationWidget(ECDocumentCanvasView* documentCanvasView,
                                                                 QWidget* windowForSheet)
    : m_documentCanvasView(documentCanvasView)
    , m_windowForSheet(windowForSheet)
{
    registerInterface();
}

// Cuts the list off first, so that a late valueChanged cannot call into an object that is being
// destroyed.
CanvasLabelsConfigurationWidget::~CanvasLabelsConfigurationWidget()
{
    if (m_labelsListView)
        disconnect(m_labelsListView, nullptr, this, nullptr);
}

void CanvasLabelsConfigurationWidget::initialize()
{
    BaseFloatingWidget::initialize();
    loadInterfaceAndCreateViewsNow();
}

// Asked anew at each use and not cached, as the active artboard can change while the popover is
// open. Null when the canvas is gone or has no active artboard.
ECObjectsContainer* CanvasLabelsConfigurationWidget::activeObjectsContainer() const
{
    return m_documentCanvasView ? m_documentCanvasView->activeObjectsContainer() : nullptr;
}

void CanvasLabelsConfigurationWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    ECObjectsContainer* container = activeObjectsContainer();
    if (m_labelsListView) {
        m_labelsListView->setObjectsContainer(container);
        // Without an artboard the list is given nullopt, the same type the artboard uses for its
        // visible labels. The list is filled before it is connected, so the starting selection is
        // not written back as a change.
        m_labelsListView->setSelectedLabelsForUseForObjectsContainer(container ? container->visibleLabelsOfObjects()
                                                                               : std::nullopt);
        connect(m_labelsListView, &LabelsSelectionListView::valueChanged, this,
                &CanvasLabelsConfigurationWidget::listViewValueChanged);
    }
    if (m_tintSelectionCheckbox) {
        // Set before the connection below for the same reason: setChecked() emits toggled when the
        // state changes. With no artboard the box starts unchecked.
        m_tintSelectionCheckbox->setChecked(container
                                            && container->tintSelectionAndHighlightColorsAccordingToAssignedLabels());
        connect(m_tintSelectionCheckbox, &QCheckBox::toggled, this,
                [this] { tintSelectionCheckboxChanged(m_tintSelectionCheckbox); });
    }
    if (m_editLabelsButton)
        connect(m_editLabelsButton, &QPushButton::clicked, this, [this] { editLabels(m_editLabelsButton); });
}

// The list reports changes by key; anything but "selectedLabels" is ignored.
void CanvasLabelsConfigurationWidget::listViewValueChanged(const QString& key)
{
    if (key != QLatin1String("selectedLabels") || !m_labelsListView)
        return;
    // The artboard active now, which may not be the one the popover opened on.
    if (ECObjectsContainer* container = activeObjectsContainer())
        container->setVisibleLabelsOfObjects(m_labelsListView->selectedLabelsForUseForObjectsContainer());
}

// The sender is not used. The state is read from the checkbox itself, so a call from elsewhere
// writes what the box shows.
void CanvasLabelsConfigurationWidget::tintSelectionCheckboxChanged(QObject*)
{
    if (ECObjectsContainer* container = activeObjectsContainer(); container && m_tintSelectionCheckbox)
        container->setTintSelectionAndHighlightColorsAccordingToAssignedLabels(m_tintSelectionCheckbox->isChecked());
}

void CanvasLabelsConfigurationWidget::editLabels(QObject*)
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container || !m_documentCanvasView)
        return;
    auto* sheet = KTBaseSheet::create<EditLabelsSheet>(container, m_documentCanvasView->document());
    // If no window was given, or it has been destroyed since, the sheet opens on the window that
    // holds the canvas.
    sheet->openAsSheetModalForWindow(m_windowForSheet ? m_windowForSheet.data() : m_documentCanvasView->window());
}
