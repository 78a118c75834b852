// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECAppearanceHelper.h"

#include "core/support/ECPreferenceController.h"
#include "platform/foundation/UserDefaults.h"

#include "core/support/ECLogging.h"
#include "core/support/KTImageHelper.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <functional>
#include <map>

// Works out the interface's colours and gradients from the platform's palette and a light or dark
// tint. The named colour methods go through colorNamed(), which finds a function in a shared table
// and runs it on the palette chosen for the tint. The tint follows the platform until
// setGeneralTint() forces one, and both ways end in applyTint(), which announces only real
// changes. The platform palette is guarded by m_mutex, while the table is built once and then only
// read. sharedAppearanceHelper() starts watching the platform only on a call from the
// application's thread.
const QString ECAppearanceHelper::GeneralTintDidChangeNotificationName
    = QStringLiteral("ECAppearanceHelper_GeneralTintDidChangeNotificationName");

namespace {

// Only a GUI application has a platform palette; with a plain QCoreApplication, or none yet, a
// default QPalette stands in.
QPalette platformPalette()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

// Compares the window with its text instead of using a fixed threshold: a window of 53 under white
// text is dark, one of 239 under black text is light. Equal lightness counts as light.
bool paletteIsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Fusion's light palette, used for the light look on a dark platform.
QPalette fusionLightPalette()
{
    // The constructor derives a complete palette from this one colour, so roles not set below
    // still have a value.
    QPalette p(QColor(0xef, 0xef, 0xef));
    p.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(0xef, 0xef, 0xef));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    p.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    p.setColor(QPalette::ToolTipText, Qt::black);
    // Setting a role without a group changes all its groups, so the disabled greys must come after
    // the colours above or they would be overwritten.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor(0xbe, 0xbe, 0xbe));
    return p;
}

// Fusion's customary dark palette, used for the dark look when the platform offers none.
QPalette fusionDarkPalette()
{
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 110));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, QColor(20, 20, 20));
    // Comes last for the same reason as in the light palette: the calls above also set the
    // disabled group.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    return p;
}

// The input of each colour function. c() reads the Active group whatever the window's state; how a
// colour looks in an inactive window is decided by the separate flag passed to the function.
struct Look {
    bool dark;
    QPalette palette;
    QColor c(QPalette::ColorRole role) const { return palette.color(QPalette::Active, role); }
};

// Any tint other than GeneralTintDark is treated as light. The palette is fetched under the
// helper's lock and copied, so the functions that use the Look need no lock.
Look lookForTint(const ECAppearanceHelper* helper, int tint)
{
    return { tint == ECAppearanceHelper::GeneralTintDark, helper->paletteForGeneralTint(tint) };
}

// Moves from a to b by t, alpha included: 0 gives a, 1 gives b, and grey 53 mixed 0.06 toward
// white gives about 65. t is not clamped, so it must stay within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    auto m = [t](double p, double q) { return p + (q - p) * t; };
    return QColor::fromRgbF(float(m(x.redF(), y.redF())), float(m(x.greenF(), y.greenF())),
                            float(m(x.blueF(), y.blueF())), float(m(x.alphaF(), y.alphaF())));
}

// Replaces the alpha instead of multiplying it, so any transparency the colour already had is
// lost.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QColor grey(double white, double alpha = 1.0)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

// An inactive window shows the same surfaces a little flatter: toward the window colour,
// or, when they already are the window colour, a step toward grey.
QColor inactiveSurface(const Look& look, const QColor& active)
{
    QColor c = mix(active, look.c(QPalette::Window), 0.5);
    // The comparisons use 8-bit values because mixing goes through floating point and could differ
    // by less than a visible step.
    if (c.rgba() == active.rgba())
        c = look.dark ? active.lighter(112) : active.darker(104);
    // lighter() and darker() scale the brightness, so black stays black; a fixed grey then makes
    // sure the inactive surface still differs.
    if (c.rgba() == active.rgba())
        c = look.dark ? grey(0.08) : grey(0.92);
    return c;
}

// The highlight without its hue, for emphasis in inactive windows.
QColor inactiveHighlight(const Look& look) { return look.dark ? grey(0.33) : grey(0.82); }

using ColorFunction = std::function<QColor(const Look&, bool)>;

// Both kinds of colour share one function signature; hasActiveVariant tells whether the flag makes
// a difference or is ignored.
struct ColorEntry {
    bool hasActiveVariant;
    ColorFunction function;
};

// Built on the first call, which C++ makes safe across threads, and constant afterwards. The keys
// are the names of the helper's colour methods, because the macros below look them up by that
// spelling.
const std::map<QString, ColorEntry>& colorTable()
{
    static const std::map<QString, ColorEntry> table = [] {
        std::map<QString, ColorEntry> t;
        auto variant = [&t](const char* name, ColorFunction f) {
            t[QString::fromLatin1(name)] = { true, std::move(f) };
        };
        // Wraps a function that takes only the look in one that accepts the active flag and drops
        // it, so colorNamed() can call every entry the same way.
        auto plain = [&t](const char* name, std::function<QColor(const Look&)> f) {
            t[QString::fromLatin1(name)] = { false, [f](const Look& l, bool) { return f(l); } };
        };

        variant("opaqueBackgroundColorForControls", [](const Look& l, bool a) {
            const QColor c = l.c(QPalette::Base);
            return a ? c : inactiveSurface(l, c);
        });
        variant("opaqueBackgroundColorForControlsAlternate", [](const Look& l, bool a) {
            QColor c = l.c(QPalette::AlternateBase);
            // Some palettes use one colour for both roles; a small step then keeps alternate rows
            // distinguishable. It is taken before the inactive variant, which starts from the
            // adjusted colour.
            if (c == l.c(QPalette::Base))
                c = l.dark ? c.lighter(115) : c.darker(103);
            return a ? c : inactiveSurface(l, c);
        });
        variant("opaqueBackgroundColorForTextFields", [](const Look& l, bool a) {
            // On the dark look a field is lifted 6 percent toward white to stand out from the base
            // around it; on the light look it is the base itself.
            const QColor c = l.dark ? mix(l.c(QPalette::Base), Qt::white, 0.06) : l.c(QPalette::Base);
            return a ? c : inactiveSurface(l, c);
        });
        variant("backgroundSeparatorColor",
                [](const Look& l, bool a) { return l.dark ? grey(0.0, a ? 0.6 : 0.4) : grey(0.0, a ? 0.2 : 0.12); });
        // Drawn in white on the dark look, unlike the first-level separator, which is a
        // translucent black on both looks.
        variant("secondLevelBackgroundSeparatorColor",
                [](const Look& l, bool a) { return l.dark ? grey(1.0, a ? 0.12 : 0.07) : grey(0.0, a ? 0.1 : 0.06); });
        // Emphasis sets a surface (a strip, a bar, an unselected cell) apart from the panel
        // around it; the highlight stays for the selection alone.
        variant("emphasizedBackgroundColor",
                [](const Look& l, bool a) { return l.dark ? grey(1.0, a ? 0.08 : 0.05) : grey(0.0, a ? 0.05 : 0.03); });
        variant("emphasizedHoveredBackgroundColor",
                [](const Look& l, bool a) { return l.dark ? grey(1.0, a ? 0.14 : 0.10) : grey(0.0, a ? 0.10 : 0.07); });
        // Mixes a little of the text colour into the window, which darkens a light look and
        // lightens a dark one: window 239 with black text gives about 225 when active. Shared so
        // that the hovered colour starts from exactly this surface.
        auto emphasizedSurface = [](const Look& l, bool a) {
            return mix(l.c(QPalette::Window), l.c(QPalette::WindowText), a ? 0.06 : 0.035);
        };
        variant("emphasizedOpaqueBackgroundColor", emphasizedSurface);
        // In an inactive window the hover tint comes from the grey highlight, so no hue shows
        // there.
        variant("emphasizedOpaqueHoveredBackgroundColor", [emphasizedSurface](const Look& l, bool a) {
            return mix(emphasizedSurface(l, a), a ? l.c(QPalette::Highlight) : inactiveHighlight(l), 0.18);
        });
        // The start is lighter and the end darker than the same highlight, so the selection shades
        // from top to bottom when drawn as a gradient.
        variant("selectionStartColor", [](const Look& l, bool a) {
            const QColor c = a ? l.c(QPalette::Highlight) : inactiveHighlight(l);
            return l.dark ? c.lighter(112) : c.lighter(125);
        });
        variant("selectionEndColor", [](const Look& l, bool a) {
            const QColor c = a ? l.c(QPalette::Highlight) : inactiveHighlight(l);
            return l.dark ? c.darker(115) : c.darker(105);
        });
        // The header's gradient nearly flattens in inactive windows: on a light window of 239 it
        // runs from about 249 to 221 when active, but only from about 234 to 232 when not.
        variant("opaqueHeaderStartColor", [](const Look& l, bool a) {
            const QColor w = l.c(QPalette::Window);
            return a ? (l.dark ? w.lighter(125) : w.lighter(104)) : (l.dark ? w.lighter(110) : w.darker(102));
        });
        variant("opaqueHeaderEndColor", [](const Look& l, bool a) {
            const QColor w = l.c(QPalette::Window);
            return a ? (l.dark ? w : w.darker(108)) : (l.dark ? w.darker(105) : w.darker(103));
        });

        plain("opaqueBackgroundColor", [](const Look& l) { return l.c(QPalette::Window); });
        // Uses the built-in palettes for the opposite look, because the platform's palette covers
        // only one of the two.
        plain("invertedOpaqueBackgroundColor", [](const Look& l) {
            return (l.dark ? fusionLightPalette() : fusionDarkPalette()).color(QPalette::Window);
        });
        plain("emphasizedOpaqueBackgroundColorForLabels", [](const Look& l) { return l.c(QPalette::Highlight); });
        plain("emphasizedBackgroundColorForLabels",
              [](const Look& l) { return withAlpha(l.c(QPalette::Highlight), 0.25); });
        // On the dark look text on a selection is softened a little so it does not glare.
        auto onSelection = [](const Look& l) {
            const QColor text = l.c(QPalette::HighlightedText);
            return l.dark ? mix(text, l.c(QPalette::Highlight), 0.08) : text;
        };
        plain("labelColorOnSelection", onSelection);
        plain("secondaryLabelColorOnSelection",
              [onSelection](const Look& l) { return withAlpha(onSelection(l), 0.7); });
        plain("vibrantLabelColor", [](const Look& l) { return withAlpha(l.c(QPalette::WindowText), 0.85); });
        plain("vibrantSecondaryLabelColor", [](const Look& l) { return withAlpha(l.c(QPalette::WindowText), 0.5); });
        // Mixed with the window colour instead of made translucent like the vibrant labels, so the
        // result does not depend on what lies behind it.
        plain("opaqueLabelColor",
              [](const Look& l) { return mix(l.c(QPalette::WindowText), l.c(QPalette::Window), 0.1); });
        plain("opaqueSecondaryLabelColor",
              [](const Look& l) { return mix(l.c(QPalette::WindowText), l.c(QPalette::Window), 0.45); });
        plain("textFieldAdditionalInformationLabelColor",
              [](const Look& l) { return mix(l.c(QPalette::Text), l.c(QPalette::Base), 0.55); });
        plain("lineArtworkColor",
              [](const Look& l) { return mix(l.c(QPalette::WindowText), l.c(QPalette::Window), 0.25); });
        plain("lineArtworkBackgroundColor", [](const Look& l) {
            return l.dark ? mix(l.c(QPalette::Window), Qt::black, 0.25) : mix(l.c(QPalette::Window), Qt::white, 0.6);
        });
        plain("contentBorderSeparatorColor", [](const Look& l) { return l.dark ? grey(0.0, 0.7) : grey(0.0, 0.22); });
        plain("selectedContentBorderSeparatorColor", [](const Look& l) {
            return l.dark ? l.c(QPalette::Highlight).lighter(120) : l.c(QPalette::Highlight).darker(120);
        });
        plain("listViewsSeparatorColor", [](const Look& l) { return l.dark ? grey(1.0, 0.1) : grey(0.0, 0.08); });
        return t;
    }();
    return table;
}

} // namespace

ECAppearanceHelper::ECAppearanceHelper(QObject* parent)
    : QObject(parent)
    , m_platformPalette(platformPalette())
{
    // Set directly and not through applyTint(), so that construction announces nothing. It needs
    // m_platformPalette, which is already initialised by now.
    m_generalTint = platformTint();
}

ECAppearanceHelper* ECAppearanceHelper::sharedAppearanceHelper()
{
    // Not parented to the application object: callers during shutdown still get an answer.
    static ECAppearanceHelper* shared = new ECAppearanceHelper();
    // The pointer clears itself when the application object is destroyed, so an application
    // created later is watched as well.
    static QPointer<QCoreApplication> watchedApp;
    QCoreApplication* app = QCoreApplication::instance();
    // An event filter must live in the same thread as the object it watches. Testing the thread
    // before watchedApp also keeps other threads from touching that variable.
    if (app && QThread::currentThread() == app->thread() && watchedApp != app) {
        watchedApp = app;
        app->installEventFilter(shared);
        // The helper may have been created before the application, with only the default palette
        // to go by.
        shared->updateFromPlatform();
    }
    return shared;
}

int ECAppearanceHelper::platformTint() const
{
    QMutexLocker lock(&m_mutex);
    return paletteIsDark(m_platformPalette) ? GeneralTintDark : GeneralTintLight;
}

void ECAppearanceHelper::setGeneralTint(int tint)
{
    // Zero means that no tint is forced, so any value other than the two tints returns to
    // following the platform. Neither tint constant may itself be zero.
    m_forcedTint = (tint == GeneralTintDark || tint == GeneralTintLight) ? tint : 0;
    applyTint(m_forcedTint ? m_forcedTint : platformTint());
}

// Calling it again replaces the earlier observation, so a change is not handled twice. A null
// argument stops following but leaves the current tint in place. The defaults object only signals
// that something changed; the value itself is read through ECPreferenceController.
void ECAppearanceHelper::followAppearancePreference(UserDefaults* defaults)
{
    disconnect(m_appearanceObservation);
    if (!defaults)
        return;
    m_appearanceObservation = connect(defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == ECPreferenceController::AppearanceKey)
            setGeneralTint(ECPreferenceController::appearance());
    });
    // Applies the stored preference at once, as the connection reports only later changes.
    setGeneralTint(ECPreferenceController::appearance());
}

// The palette is refreshed even while a tint is forced, because paletteForGeneralTint() still uses
// it for the look it matches. The inner scope releases the lock before platformTint(), which takes
// it itself.
void ECAppearanceHelper::updateFromPlatform()
{
    {
        QMutexLocker lock(&m_mutex);
        m_platformPalette = platformPalette();
    }
    if (m_forcedTint == 0)
        applyTint(platformTint());
}

// The new tint is stored before anyone is told, so a listener that asks for a colour already gets
// it in the new look. Setting the current tint again sends nothing.
void ECAppearanceHelper::applyTint(int tint)
{
    if (tint == m_generalTint.load())
        return;
    m_generalTint = tint;
    emit generalTintChanged(tint);
    emit valueChanged(QStringLiteral("generalTint"));
    NotificationCenter::defaultCenter().post(GeneralTintDidChangeNotificationName, this);
}

// Only observes: the base class's result is returned, so the application still handles the event
// itself.
bool ECAppearanceHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance()
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        updateFromPlatform();
    return QObject::eventFilter(watched, event);
}

QPalette ECAppearanceHelper::paletteForGeneralTint(int tint) const
{
    // The platform's own palette serves the look it matches; Fusion's stands in for the other.
    QMutexLocker lock(&m_mutex);
    const bool dark = tint == GeneralTintDark;
    // On a dark platform the dark tint gets the platform's palette and the light tint gets
    // fusionLightPalette(); on a light platform it is the other way round.
    if (dark == paletteIsDark(m_platformPalette))
        return m_platformPalette;
    return dark ? fusionDarkPalette() : fusionLightPalette();
}

QPalette ECAppearanceHelper::appearanceForGeneralTint() const { return paletteForGeneralTint(m_generalTint); }

// The names come out sorted, since they are the keys of a std::map.
QStringList ECAppearanceHelper::colorNames()
{
    QStringList names;
    for (const auto& [name, entry] : colorTable())
        names << name;
    return names;
}

// An unknown name gives false without a warning, unlike colorNamed().
bool ECAppearanceHelper::colorHasActiveVariant(const QString& name)
{
    const auto it = colorTable().find(name);
    return it != colorTable().end() && it->second.hasActiveVariant;
}

QColor ECAppearanceHelper::colorNamed(const QString& name, bool active) const
{
    return colorNamed(name, active, generalTint());
}

// Taking the tint as an argument gives a colour of either look without switching the current one.
// An unknown name is logged and gives an invalid QColor, which callers can detect with isValid().
QColor ECAppearanceHelper::colorNamed(const QString& name, bool active, int tint) const
{
    const auto it = colorTable().find(name);
    if (it == colorTable().end()) {
        qCWarning(ecCore, "No appearance colour named %s", qPrintable(name));
        return {};
    }
    return it->second.function(lookForTint(this, tint), active);
}

// The method's name is also turned into the table key, so the two must be spelled alike. A
// mismatch still compiles and shows only at run time, as a warning and an invalid colour.
#define EC_VARIANT_COLOR(name)                                                                                         \
    QColor ECAppearanceHelper::name(bool active) const { return colorNamed(QStringLiteral(#name), active); }
// The flag passed here has no effect, since plain entries ignore it.
#define EC_PLAIN_COLOR(name)                                                                                           \
    QColor ECAppearanceHelper::name() const { return colorNamed(QStringLiteral(#name), true); }

// A new colour needs its entry in colorTable(), its declaration in the class and a line here, with
// the macro that matches how it was entered in the table.
EC_VARIANT_COLOR(opaqueBackgroundColorForControls)
EC_VARIANT_COLOR(opaqueBackgroundColorForControlsAlternate)
EC_VARIANT_COLOR(opaqueBackgroundColorForTextFields)
EC_VARIANT_COLOR(backgroundSeparatorColor)
EC_VARIANT_COLOR(secondLevelBackgroundSeparatorColor)
EC_VARIANT_COLOR(emphasizedBackgroundColor)
EC_VARIANT_COLOR(emphasizedHoveredBackgroundColor)
EC_VARIANT_COLOR(emphasizedOpaqueBackgroundColor)
EC_VARIANT_COLOR(emphasizedOpaqueHoveredBackgroundColor)
EC_VARIANT_COLOR(selectionStartColor)
EC_VARIANT_COLOR(selectionEndColor)
EC_VARIANT_COLOR(opaqueHeaderStartColor)
EC_VARIANT_COLOR(opaqueHeaderEndColor)
EC_PLAIN_COLOR(opaqueBackgroundColor)
EC_PLAIN_COLOR(invertedOpaqueBackgroundColor)
EC_PLAIN_COLOR(emphasizedOpaqueBackgroundColorForLabels)
EC_PLAIN_COLOR(emphasizedBackgroundColorForLabels)
EC_PLAIN_COLOR(labelColorOnSelection)
EC_PLAIN_COLOR(secondaryLabelColorOnSelection)
EC_PLAIN_COLOR(vibrantLabelColor)
EC_PLAIN_COLOR(vibrantSecondaryLabelColor)
EC_PLAIN_COLOR(opaqueLabelColor)
EC_PLAIN_COLOR(opaqueSecondaryLabelColor)
EC_PLAIN_COLOR(textFieldAdditionalInformationLabelColor)
EC_PLAIN_COLOR(lineArtworkColor)
EC_PLAIN_COLOR(lineArtworkBackgroundColor)
EC_PLAIN_COLOR(contentBorderSeparatorColor)
EC_PLAIN_COLOR(selectedContentBorderSeparatorColor)
EC_PLAIN_COLOR(listViewsSeparatorColor)

QColor ECAppearanceHelper::labelColorOnSelection(bool isMainWindow) const
{
    // Outside the main window the selection is drawn in grey instead of the highlight, so the
    // ordinary label colour is used there and not the one meant for the highlight.
    return isMainWindow ? labelColorOnSelection() : opaqueLabelColor();
}

QColor ECAppearanceHelper::secondaryLabelColorOnSelection(bool isMainWindow) const
{
    return isMainWindow ? secondaryLabelColorOnSelection() : opaqueSecondaryLabelColor();
}

#undef EC_VARIANT_COLOR
#undef EC_PLAIN_COLOR

// These must stay in step with the cases of materialColor(), which returns an invalid colour for
// any other number.
QList<int> ECAppearanceHelper::materialNumbers() { return { 7, 1, 8, 2, 9 }; }

QColor ECAppearanceHelper::materialColor(int material) const
{
    const Look look = lookForTint(this, generalTint());
    // Only the first case depends on the look; the others are fixed greys that stay the same on
    // light and dark.
    switch (material) {
    case 7: // sidebar follows the look
        return look.dark ? mix(look.c(QPalette::Window), Qt::black, 0.15)
                         : mix(look.c(QPalette::Window), Qt::white, 0.3);
    case 1: // light
        return grey(0.96);
    case 8: // medium light
        return grey(0.88);
    case 2: // dark
        return grey(0.2);
    case 9: // ultra dark
        return grey(0.08);
    default:
        return {};
    }
}

QBrush ECAppearanceHelper::canvasBackgroundColorWithPatternBlendedWithColor(const QColor& color) const
{
    // A checkerboard of 8-pixel squares, quiet enough to sit behind artwork.
    const int square = 8;
    // Two squares by two is the smallest piece that repeats without a seam, so the brush can tile
    // it over any area.
    QImage tile(square * 2, square * 2, QImage::Format_ARGB32_Premultiplied);
    const QColor first = isDark() ? grey(0.20) : grey(0.90);
    const QColor second = isDark() ? grey(0.24) : grey(0.85);
    tile.fill(first);
    QPainter painter(&tile);
    // The tile is already filled with the first shade; the top right and bottom left squares
    // complete the checkerboard.
    painter.fillRect(QRect(square, 0, square, square), second);
    painter.fillRect(QRect(0, square, square, square), second);
    // Painted over the pattern with its own alpha: an opaque colour hides the squares, a
    // translucent one tints them, and an invalid or fully transparent one leaves them as they are.
    if (color.isValid() && color.alpha() > 0)
        painter.fillRect(tile.rect(), color);
    // Painting has to end before the image is handed to the brush.
    painter.end();
    return QBrush(tile);
}

void ECAppearanceHelper::drawOpaqueHeaderGradientInRect(QPainter* painter, const QRectF& rect, bool isMainWindow) const
{
    if (!painter || rect.isEmpty())
        return;
    // The gradient spans the given rectangle from top to bottom, so painting a header in several
    // pieces would restart it in each piece.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, opaqueHeaderStartColor(isMainWindow));
    gradient.setColorAt(1.0, opaqueHeaderEndColor(isMainWindow));
    painter->fillRect(rect, gradient);
}

void ECAppearanceHelper::drawSelectionGradientInRect(QPainter* painter, const QRectF& rect, double opacity,
                                                     bool isMainWindow) const
{
    if (!painter || rect.isEmpty() || opacity <= 0.0)
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, selectionStartColor(isMainWindow));
    gradient.setColorAt(1.0, selectionEndColor(isMainWindow));
    painter->save();
    // Multiplied with the painter's own opacity, so 0.5 on a painter at 0.8 paints at 0.4. Values
    // above 1 count as 1, and restore() keeps the change from reaching later drawing.
    painter->setOpacity(painter->opacity() * qMin(1.0, opacity));
    painter->fillRect(rect, gradient);
    painter->restore();
}

// The colour is read at the time of the call, so an image tinted earlier keeps its old colour
// after a change of tint and has to be made again.
QImage ECAppearanceHelper::tintPlatformImageAccordingToGeneralTint(const QImage& image) const
{
    return KTImageHelper::colorizeMask(image, opaqueLabelColor());
}

QPixmap ECAppearanceHelper::tintPlatformImageAccordingToGeneralTint(const QPixmap& pixmap) const
{
    if (pixmap.isNull())
        return pixmap;
    QPixmap tinted = QPixmap::fromImage(tintPlatformImageAccordingToGeneralTint(pixmap.toImage()));
    // Set again because the pixmap has been through an image conversion: 32 pixels at a ratio of 2
    // must still be drawn 16 units wide.
    tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
    return tinted;
}
