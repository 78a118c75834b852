// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerSectionsContainerView.h"

#include "app/MyDocumentController.h"
#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "app/startup/StartupWindowGeometry.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

// Builds the tabs of the startup window and shows one section at a time below them. buildSections
// fills m_sections with the samples, an optional typography section, one section per preset
// category and the recent documents; the order of that list is the tab order and gives the index
// stored in the user defaults. A click on a tab goes through tabClicked to setFrontSection, which
// replaces the section's view, asks it for thumbnails and stores the index. The recent section is
// brought up to date whenever the recent documents notification arrives. The sections have to
// exist before the switch control, which creates its tabs once, in its constructor.
Q_LOGGING_CATEGORY(startupContainer, "emblara.startupwindow")

const QString StartupWindowControllerSectionsContainerView::lastFrontSectionKey
    = QStringLiteral("StartupWindowControllerSectionsContainerView_LastFrontSection");
const QString StartupWindowControllerSectionsContainerView::typographySectionClassName
    = QStringLiteral("StartupWindowControllerTypographySuggestionsSection");

namespace {

// The strip covers y 6 to 42 while the holder starts at 29, so the strip's lowest 13 units, with
// the front tab's pointer and the shade, lie over the holder.
constexpr int SwitchTop = 6;
constexpr int SwitchHeight = 36;
constexpr int HolderTop = 29;

// Numbers inside names compare by value ("Logo 9" before "Logo 10"), the rest as the
// locale sorts text; done by hand because the collator's numeric mode needs ICU.
int naturalCompare(const QString& a, const QString& b, const QCollator& collator)
{
    // Walks both names in step, one run of digits or non-digits at a time; the first pair of runs
    // that differs decides.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = a.at(i).isDigit() && b.at(j).isDigit();
        qsizetype i2 = i, j2 = j;
        // When only one name has a digit here, digits is false and that name's run is empty, so it
        // is compared as empty text. The other name's run then has at least one character, so the
        // loop always moves on.
        while (i2 < a.size() && a.at(i2).isDigit() == digits)
            ++i2;
        while (j2 < b.size() && b.at(j2).isDigit() == digits)
            ++j2;
        if (digits) {
            QStringView x = QStringView(a).mid(i, i2 - i);
            QStringView y = QStringView(b).mid(j, j2 - j);
            // Without leading zeros the longer number is the larger one, and equal lengths compare
            // digit by digit. "9" against "10" is decided by length 1 < 2. Nothing is converted to
            // an integer, so long digit runs can't overflow. One digit is kept, so "000" becomes
            // "0" and not empty.
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y); c != 0)
                return c;
        } else if (const int c = collator.compare(QStringView(a).mid(i, i2 - i), QStringView(b).mid(j, j2 - j));
                   c != 0) {
            return c;
        }
        i = i2;
        j = j2;
    }
    // At least one name is used up with all runs equal; the one with less text left comes first.
    // "Logo" against "Logo2" leaves 0 and 1 characters and gives -1.
    return (a.size() - i) < (b.size() - j) ? -1 : ((a.size() - i) > (b.size() - j) ? 1 : 0);
}

} // namespace

StartupWindowControllerSectionsContainerView::StartupWindowControllerSectionsContainerView(QWidget* parent,
                                                                                           QThreadPool* pool)
    : QWidget(parent)
    , m_pool(pool)
{
    // setFrontSection creates views by class name, so the classes have to be registered before a
    // section is brought to the front.
    StartupWindowControllerBaseSectionContainerView::registerViewClasses();
    m_queryTimer = new QTimer(this);
    m_queryTimer->setSingleShot(true);
    m_queryTimer->setInterval(400);
    connect(m_queryTimer, &QTimer::timeout, this,
            &StartupWindowControllerSectionsContainerView::delayedStartQueryingImagesIfNecessary);

    // Comes before the switch control, whose constructor reads sections() to make the tabs; a
    // section appended later would get no tab.
    buildSections();
    m_sectionContainerView = new QWidget(this);
    m_switchControl = new StartupWindowControllerSectionSwitchControl(this, this);
    m_bottomSeparator = new StartupWindowControllerSectionsContainerViewBottomSeparator(this);
    layoutChildren();
    // Registered last, when the sections and child widgets that the update may touch exist.
    m_recentToken = NotificationCenter::defaultCenter().addObserver(
        MyDocumentController::recentDocumentsChangedNotificationName, nullptr,
        [this](const Notification&) { updateRecentDocumentsSection(); }, this);
}

StartupWindowControllerSectionsContainerView::~StartupWindowControllerSectionsContainerView()
{
    // The handler calls into this view, so the registration is given up before the members are
    // destroyed.
    m_recentToken.release();
}

void StartupWindowControllerSectionsContainerView::buildSections()
{
    // Has to stay first in m_sections: storedFrontSectionIndex falls back to index 0 and counts on
    // the showcase being there.
    auto* showcase = new StartupWindowControllerSection;
    showcase->setParent(this);
    showcase->setThreadPool(m_pool);
    showcase->setTitle(localized(QStringLiteral("_StartupWindow_ShowcaseCategory")));
    auto* samples = new StartupWindowControllerSubSection;
    showcase->addSubSection(samples);
    const QDir folder(QDir(MyDocumentController::mainBundlePath()).filePath(QStringLiteral("SamplesEmblara")));
    QStringList names = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&collator](const QString& a, const QString& b) { return naturalCompare(a, b, collator) < 0; });
    for (const QString& name : std::as_const(names)) {
        const QFileInfo info(folder.filePath(name));
        // The listing includes folders as well, so a folder named with the suffix is dropped by
        // isFile. The suffix comparison is case-sensitive.
        if (info.suffix() != QLatin1String("emblara") || !info.isFile())
            continue;
        samples->addDocument(
            makeStartupWindowDocument(new StartupWindowControllerSectionSampleDocument(info.absoluteFilePath())));
    }
    m_sections.append(showcase);

    // Made by name, so the tab appears only where the class is registered. It comes back as the
    // base section type, which has no thread pool to set.
    if (StartupWindowControllerBaseSection::Registry::instance().contains(typographySectionClassName)) {
        if (StartupWindowControllerBaseSection* typography
            = StartupWindowControllerBaseSection::Registry::instance().create(typographySectionClassName)) {
            typography->setParent(this);
            typography->setTitle(localized(QStringLiteral("_StartupWindow_TypographySuggestionsCategory")));
            m_sections.append(typography);
        }
    }

    // Lookups for this loop only: a section or sub-section is made when the first preset naming it
    // turns up, so the preset tabs follow the order of the class list.
    QHash<QString, StartupWindowControllerSection*> categories;
    QHash<QString, StartupWindowControllerSubSection*> subCategories;
    for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses()) {
        ECBaseConfigurableObjectsContainerPreset* preset
            = ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className);
        // A class that yields no preset is logged and left out; the remaining classes still get
        // their tiles.
        if (!preset) {
            qCWarning(startupContainer).noquote() << "Skipping the preset class" << className;
            continue;
        }
        const QString category = preset->categoryName();
        StartupWindowControllerSection* section = categories.value(category);
        if (!section) {
            section = new StartupWindowControllerSection;
            section->setParent(this);
            section->setThreadPool(m_pool);
            section->setTitle(category);
            categories.insert(category, section);
            m_sections.append(section);
        }
        // The category is part of the key so that two categories using the same sub-category name
        // each get their own group of tiles.
        const QString key = QStringLiteral("%1 %2").arg(category, preset->subCategoryName());
        StartupWindowControllerSubSection* subSection = subCategories.value(key);
        if (!subSection) {
            subSection = new StartupWindowControllerSubSection(preset->subCategoryName());
            section->addSubSection(subSection);
            subCategories.insert(key, subSection);
        }
        // The document takes ownership of the preset, so it must not be deleted here.
        subSection->addDocument(makeStartupWindowDocument(new StartupWindowControllerSectionPresetDocument(preset)));
    }

    m_recentDocumentsSection = new StartupWindowControllerSection;
    m_recentDocumentsSection->setParent(this);
    m_recentDocumentsSection->setThreadPool(m_pool);
    m_recentDocumentsSection->setTitle(localized(QStringLiteral("_StartupWindow_RecentDocumentsCategory")));
    m_recentDocumentsSection->setNoDocumentsPlaceholderString(
        localized(QStringLiteral("_StartupWindow_RecentDocumentsCategory_EmptyPlaceholder")));
    m_sections.append(m_recentDocumentsSection);
    // Fills the section right away; later calls come from the notification.
    updateRecentDocumentsSection();
}

bool StartupWindowControllerSectionsContainerView::isShowableRecentPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix() != QLatin1String("emblara") || !info.exists())
        return false;
    // Resolves "." and ".." in the text of the path, so that the folder checks below see the plain
    // folder names. Symbolic links are not followed.
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    // Trash folders at the top of a volume: a shared ".Trash", or one per user, such as
    // ".Trash-1000" for user id 1000.
    if (clean.contains(QLatin1String("/.Trash/")) || clean.contains(QStringLiteral("/.Trash-%1/").arg(getuid())))
        return false;
    // The user's own trash lies in the data folder. The closing slash keeps a sibling such as
    // "Trash2" from matching.
    const QString home = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("/Trash/");
    return !clean.startsWith(home);
}

// Matches the tiles to the recent list by path and keeps existing items, so their thumbnails
// survive an update. New paths are appended and items no longer listed are removed. With tiles A,
// B and the list C, A, C is added behind B, then B is dropped, which leaves A, C.
void StartupWindowControllerSectionsContainerView::updateRecentDocumentsSection()
{
    StartupWindowControllerSection* section = m_recentDocumentsSection;
    if (!section)
        return;
    if (section->subSections().isEmpty())
        section->addSubSection(new StartupWindowControllerSubSection);
    StartupWindowControllerSubSection* subSection = section->subSections().first();
    const QList<StartupWindowDocumentPointer> before = subSection->documents();
    QList<StartupWindowDocumentPointer> taken;
    DocumentController* controller = DocumentController::sharedDocumentController();
    // Without a controller the list is empty, and the loop at the end removes every tile.
    const QList<QUrl> urls = controller ? controller->recentDocumentUrls() : QList<QUrl>();
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // toLocalFile gives an empty path for a url that is not a local file; such entries get no
        // tile.
        if (path.isEmpty() || !isShowableRecentPath(path))
            continue;
        StartupWindowDocumentPointer item;
        for (const StartupWindowDocumentPointer& existing : before) {
            auto* recent = qobject_cast<StartupWindowControllerSectionRecentDocument*>(existing.data());
            if (recent && recent->path() == path)
                item = existing;
        }
        if (!item) {
            item = makeStartupWindowDocument(new StartupWindowControllerSectionRecentDocument(path));
            subSection->addDocument(item);
        }
        // A url listed twice for a tile that was already there finds the same item again, which is
        // handled once.
        if (taken.contains(item))
            continue;
        taken.append(item);
        // The cast holds because the item was either matched through qobject_cast above or created
        // here as a recent document.
        static_cast<StartupWindowControllerSectionRecentDocument*>(item.data())->removeThumbnailIfOutdated();
    }
    // documents() returns a copy of the list, so removing from the sub-section does not disturb
    // the loop.
    for (const StartupWindowDocumentPointer& item : subSection->documents())
        if (!taken.contains(item))
            subSection->removeDocument(item);
    // Only a section in front has a view to refresh. When buildSections calls this, no section is
    // in front yet and just the data is filled.
    if (m_frontSection == section) {
        if (auto* view = qobject_cast<StartupWindowControllerSectionContainerView*>(m_frontSectionView.data())) {
            view->rebuildSubviews();
            view->update();
        }
        if (m_frontSectionView)
            m_frontSectionView->startQueryingImages();
    }
}

int StartupWindowControllerSectionsContainerView::storedFrontSectionIndex() const
{
    const QVariant stored = UserDefaults::standard()->value(lastFrontSectionKey);
    // With nothing stored the variant is invalid and toInt leaves ok false. A stored 7 with only
    // five sections fails the range check instead; both give 0.
    bool ok = false;
    const int index = stored.toInt(&ok);
    // Sections come and go between versions: an index that names none gives the showcase.
    if (!ok || index < 0 || index >= m_sections.size())
        return 0;
    return index;
}

// Ignores null, the section already in front and a section that is not in m_sections, so the index
// stored at the end is never -1.
void StartupWindowControllerSectionsContainerView::setFrontSection(StartupWindowControllerBaseSection* section)
{
    if (!section || section == m_frontSection || !m_sections.contains(section))
        return;
    // Set before the tabs are told, because each tab compares its section with frontSection() when
    // it paints.
    m_frontSection = section;
    m_switchControl->frontSectionChanged();
    if (m_frontSectionView) {
        // deleteLater keeps the old view alive until control is back in the event loop, so it is
        // hidden now to keep it from showing beside the new one.
        m_frontSectionView->hide();
        m_frontSectionView->deleteLater();
        m_frontSectionView = nullptr;
    }
    StartupWindowControllerBaseSectionContainerView* view
        = StartupWindowControllerBaseSectionContainerView::Registry::instance().create(section->viewClassName(),
                                                                                       section, m_sectionContainerView);
    if (view) {
        // The view has its final size, and is already known as the front view, before buildViews
        // fills it.
        view->setGeometry(m_sectionContainerView->rect());
        view->show();
        m_frontSectionView = view;
        view->buildViews();
    } else {
        // The section stays in front with an empty holder; the code using m_frontSectionView
        // checks it for null.
        qCWarning(startupContainer).noquote()
            << "No view class" << section->viewClassName() << "for the section" << section->title();
    }
    // Called directly, without the timer's delay. While the window is not visible it does nothing,
    // so thumbnails then need a later request.
    delayedStartQueryingImagesIfNecessary();
    // Stores a position, not a name: a change in the number or order of the sections can make it
    // point to another one.
    UserDefaults::standard()->setValue(lastFrontSectionKey, int(m_sections.indexOf(section)));
}

void StartupWindowControllerSectionsContainerView::tabClicked(StartupWindowControllerBaseSection* section)
{
    // A click on the tab already in front asks its view to collapse to the default state instead
    // of building it again.
    if (section == m_frontSection) {
        if (m_frontSectionView)
            m_frontSectionView->sectionShouldCollapseToDefault();
        return;
    }
    setFrontSection(section);
}

// Each call restarts the 400 ms single-shot timer, so a burst of calls leads to one query, 400 ms
// after the last of them.
void StartupWindowControllerSectionsContainerView::startQueryingImagesIfNecessary() { m_queryTimer->start(); }

void StartupWindowControllerSectionsContainerView::delayedStartQueryingImagesIfNecessary()
{
    // Keeps the workers idle while there is no visible window or no section view to render for.
    if (window() && window()->isVisible() && m_frontSectionView)
        m_frontSectionView->startQueryingImages();
}

void StartupWindowControllerSectionsContainerView::layoutChildren()
{
    const QRect b = rect();
    // A view lower than HolderTop would give a negative height, hence the limit at 0.
    m_sectionContainerView->setGeometry(0, HolderTop, b.width(), std::max(0, b.height() - HolderTop));
    m_switchControl->setGeometry(0, SwitchTop, b.width(), SwitchHeight);
    // The strip overlaps the holder, so it must be above it or the holder would cover the pointer
    // and the shade.
    m_switchControl->raise();
    m_bottomSeparator->setGeometry(0, b.height() - 1, b.width(), 1);
    if (m_frontSectionView)
        m_frontSectionView->setGeometry(m_sectionContainerView->rect());
}

void StartupWindowControllerSectionsContainerView::resizeEvent(QResizeEvent*) { layoutChildren(); }

// --- Switch control

StartupWindowControllerSectionSwitchControl::StartupWindowControllerSectionSwitchControl(
    StartupWindowControllerSectionsContainerView* container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
{
    // Runs once: the tabs mirror the container's sections as they are at this moment.
    for (StartupWindowControllerBaseSection* section : container->sections()) {
        auto* element = new StartupWindowControllerSectionSwitchControlElementView(section, container, this);
        m_elementViews.append(element);
    }
    alignElementViews();
}

void StartupWindowControllerSectionSwitchControl::frontSectionChanged()
{
    // The tabs hold no selected state of their own, so a repaint is enough to move the highlight.
    for (auto* element : std::as_const(m_elementViews))
        element->update();
}

void StartupWindowControllerSectionSwitchControl::alignElementViews()
{
    // widths, xs and m_elementViews share their indexes: entry i of each belongs to the same tab.
    QList<int> widths;
    for (auto* element : std::as_const(m_elementViews))
        widths.append(element->requiredWidth());
    const QList<int> xs = StartupWindowGeometry::tabPositions(width(), widths);
    for (int i = 0; i < m_elementViews.size(); ++i)
        m_elementViews.at(i)->setGeometry(xs.at(i), 0, widths.at(i), height());
}

void StartupWindowControllerSectionSwitchControl::resizeEvent(QResizeEvent*) { alignElementViews(); }

void StartupWindowControllerSectionSwitchControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double scale = devicePixelRatioF();
    // Half a device pixel up puts the hairline's centre in the middle of a pixel row. With height
    // 36 and scale 2 that is 22.75, and the line, 0.5 thick, fills 22.5 to 23; at scale 1 it fills
    // 22 to 23.
    const double lineY = height() - 13 - 0.5 / scale;
    // Fades from 10 % black to clear over the lowest 13.5 units, the part of the strip lying over
    // the holder, and so reads as a shadow on the tiles.
    QLinearGradient shade(0, height() - 13.5, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, int(255 * 0.10)));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0, height() - 13.5, width(), 13.5), shade);
    QPen pen(QColor(0, 0, 0, int(255 * 0.075)));
    pen.setWidthF(1 / scale);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, lineY), QPointF(width(), lineY));
}

// --- Tabs

StartupWindowControllerSectionSwitchControlElementView::StartupWindowControllerSectionSwitchControlElementView(
    StartupWindowControllerBaseSection* section, StartupWindowControllerSectionsContainerView* container,
    QWidget* parent)
    : QWidget(parent)
    , m_section(section)
    , m_container(container)
{
    setCursor(Qt::PointingHandCursor);
}

QFont StartupWindowControllerSectionSwitchControlElementView::fontForTitle()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    return font;
}

int StartupWindowControllerSectionSwitchControlElementView::requiredWidth() const
{
    const QString title = m_section ? m_section->title() : QString();
    // Measured with the font used for painting, plus 15 on each side. An advance of 80.6 gives
    // 110, as the fraction is cut off.
    return int(QFontMetricsF(fontForTitle()).horizontalAdvance(title) + 30);
}

void StartupWindowControllerSectionSwitchControlElementView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF b = rect();
    const double midX = b.x() + b.width() * 0.5;
    const double bottom = b.y() + b.height();
    const bool front = m_container && m_container->frontSection() == m_section;
    if (front) {
        QPainterPath tab;
        // A box with a pointer at its lower edge. For a tab 100 wide and 36 high it runs from (38,
        // 22.5) down to the tip at (50, 35), up to (62, 22.5) and then round the box, whose lower
        // edge meets the strip's line.
        tab.moveTo(midX - 12, bottom - 13.5);
        tab.lineTo(midX, bottom - 1);
        tab.lineTo(midX + 12, bottom - 13.5);
        tab.lineTo(b.right(), bottom - 13.5);
        tab.lineTo(b.right(), b.top());
        tab.lineTo(b.left(), b.top());
        tab.lineTo(b.left(), bottom - 13.5);
        tab.closeSubpath();
        const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
        const QColor dark = QColor::fromRgbF(accent.redF() * 0.7, accent.greenF() * 0.7, accent.blueF() * 0.7);
        // Runs upwards: the plain accent colour at the bottom, 70 % of its brightness at the top.
        QLinearGradient gradient(0, b.bottom(), 0, b.top());
        gradient.setColorAt(0, accent);
        gradient.setColorAt(1, dark);
        painter.fillPath(tab, gradient);
        QPen outline(QColor(0, 0, 0, int(255 * 0.35)));
        outline.setWidthF(1 / devicePixelRatioF());
        painter.strokePath(tab, outline);
    }
    // With a height of 36 the title takes y 2 to 22, just above the pointer's base at 22.5.
    const QRectF titleRect(0, b.height() * 0.5 - 16, b.width(), 20);
    const QString title = m_section ? m_section->title() : QString();
    // White reads on the accent and on a dark window; a light window takes its label colour.
    const bool light
        = ECAppearanceHelper::sharedAppearanceHelper()->generalTint() == ECAppearanceHelper::GeneralTintLight;
    const QColor color
        = front || !light ? QColor(Qt::white) : ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
    // A dark copy, offset by one unit, lifts the white title off a dark window. It has to be drawn
    // first so that the title lies over it.
    if (!front && !light)
        KTTextDrawingHelper::drawString(&painter, title, titleRect.translated(1, 1), fontForTitle(),
                                        QColor(0, 0, 0, 110), KTTextDrawingHelper::AlignCenter,
                                        KTTextDrawingHelper::TruncateMiddle);
    KTTextDrawingHelper::drawString(&painter, title, titleRect, fontForTitle(), color, KTTextDrawingHelper::AlignCenter,
                                    KTTextDrawingHelper::TruncateMiddle);
}

void StartupWindowControllerSectionSwitchControlElementView::mousePressEvent(QMouseEvent* event)
{
    // Switches on the press, not on the release; other buttons do nothing.
    if (event->button() == Qt::LeftButton && m_container && m_section)
        m_container->tabClicked(m_section);
}

// --- Separator

void StartupWindowControllerSectionsContainerViewBottomSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double scale = devicePixelRatioF();
    QPen pen(QColor(0, 0, 0, int(255 * 0.075)));
    pen.setWidthF(1 / scale);
    painter.setPen(pen);
    // The widget is one unit high, so at scale 2 the line is centred on 0.75 and fills the lower
    // of its two pixel rows.
    const double y = height() - 0.5 / scale;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}
