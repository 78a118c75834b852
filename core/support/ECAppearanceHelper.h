// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QRectF>
#include <QStringList>

#include <atomic>

class QPainter;
class UserDefaults;

// The interface's colours, gradients and tinted images in the current look. Two looks
// exist: dark (general tint 1) and light (general tint 2). The look follows the platform's
// palette unless the application forces one; when it changes, the helper posts
// "ECAppearanceHelper_GeneralTintDidChangeNotificationName" (object: the helper) and views
// redraw. Colours taking a bool have an active and an inactive variant (the bool is the
// window's active state). Create it on the main thread; the colour, palette and image
// calls may then be made from any thread (thumbnails use them).
class ECAppearanceHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(int generalTint READ generalTint NOTIFY generalTintChanged)
public:
    enum GeneralTint { GeneralTintDark = 1, GeneralTintLight = 2 };

    static const QString GeneralTintDidChangeNotificationName;

    static ECAppearanceHelper* sharedAppearanceHelper();

    int generalTint() const { return m_generalTint.load(); }
    bool isDark() const { return generalTint() == GeneralTintDark; }
    // Forces a look (1 or 2); any other value makes the helper follow the platform again.
    void setGeneralTint(int tint);
    bool followsPlatformAppearance() const { return m_forcedTint == 0; }
    // Re-reads the platform palette; called on palette changes.
    void updateFromPlatform();
    // The look the platform gives (what following it shows).
    int platformGeneralTint() const { return platformTint(); }
    // Applies the look chosen in the store's appearance preference now and whenever it changes
    // (a later call replaces the store followed).
    void followAppearancePreference(UserDefaults* defaults);

    // The palette windows and sheets take in the current look.
    QPalette appearanceForGeneralTint() const;
    QPalette paletteForGeneralTint(int tint) const;

    // Colours with an active and an inactive variant.
    QColor opaqueBackgroundColorForControls(bool active) const;
    QColor opaqueBackgroundColorForControlsAlternate(bool active) const;
    QColor opaqueBackgroundColorForTextFields(bool active) const;
    QColor backgroundSeparatorColor(bool active) const;
    QColor secondLevelBackgroundSeparatorColor(bool active) const;
    QColor emphasizedBackgroundColor(bool active) const;
    QColor emphasizedHoveredBackgroundColor(bool active) const;
    QColor emphasizedOpaqueBackgroundColor(bool active) const;
    QColor emphasizedOpaqueHoveredBackgroundColor(bool active) const;
    QColor selectionStartColor(bool active) const;
    QColor selectionEndColor(bool active) const;
    QColor opaqueHeaderStartColor(bool active) const;
    QColor opaqueHeaderEndColor(bool active) const;

    // Colours without a variant.
    QColor opaqueBackgroundColor() const;
    QColor invertedOpaqueBackgroundColor() const;
    QColor emphasizedOpaqueBackgroundColorForLabels() const;
    QColor emphasizedBackgroundColorForLabels() const;
    QColor labelColorOnSelection() const;
    QColor secondaryLabelColorOnSelection() const;
    // Text on the selection as drawSelectionGradientInRect draws it for the window's state:
    // the inactive selection is a plain grey, which takes the ordinary label colours.
    QColor labelColorOnSelection(bool isMainWindow) const;
    QColor secondaryLabelColorOnSelection(bool isMainWindow) const;
    QColor vibrantLabelColor() const;
    QColor vibrantSecondaryLabelColor() const;
    QColor opaqueLabelColor() const;
    QColor opaqueSecondaryLabelColor() const;
    QColor textFieldAdditionalInformationLabelColor() const;
    QColor lineArtworkColor() const;
    QColor lineArtworkBackgroundColor() const;
    QColor contentBorderSeparatorColor() const;
    QColor selectedContentBorderSeparatorColor() const;
    QColor listViewsSeparatorColor() const;

    // Painted stand-ins for the visual-effect materials (7 sidebar, 1 light, 8 medium light,
    // 2 dark, 9 ultra dark); any other number answers an invalid colour.
    QColor materialColor(int material) const;
    static QList<int> materialNumbers();

    // Every colour above by its method name, for generic users (value editors, tests).
    static QStringList colorNames();
    static bool colorHasActiveVariant(const QString& name);
    QColor colorNamed(const QString& name, bool active = true) const;
    QColor colorNamed(const QString& name, bool active, int tint) const;

    // The canvas surroundings: a fine checkerboard in the look's greys with the colour
    // laid over it (a transparent or invalid colour leaves the pattern alone).
    QBrush canvasBackgroundColorWithPatternBlendedWithColor(const QColor& color) const;

    void drawOpaqueHeaderGradientInRect(QPainter* painter, const QRectF& rect, bool isMainWindow) const;
    void drawSelectionGradientInRect(QPainter* painter, const QRectF& rect, double opacity, bool isMainWindow) const;

    // A template image (its alpha is the shape) recoloured with the look's label colour.
    QImage tintPlatformImageAccordingToGeneralTint(const QImage& image) const;
    QPixmap tintPlatformImageAccordingToGeneralTint(const QPixmap& pixmap) const;

signals:
    void generalTintChanged(int tint);
    void valueChanged(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ECAppearanceHelper(QObject* parent = nullptr);
    void applyTint(int tint);
    int platformTint() const;

    std::atomic<int> m_generalTint { GeneralTintLight };
    int m_forcedTint = 0;
    QMetaObject::Connection m_appearanceObservation;
    mutable QMutex m_mutex;
    QPalette m_platformPalette; // read on the main thread, guarded for the others
};
