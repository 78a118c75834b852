// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/toolkit/PrintPanel.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// One print job: a printer, the job's settings (a key → value map that also holds the page
// set-up: "PaperName", "PaperSize" and "Margins" in points, "Orientation", "Scale") and two
// callbacks that count and draw pages. Run with the panel, the user sees a live preview and
// chooses the printer; run without it, the pages go straight to the printer as configured.
class PrintOperation : public QObject {
    Q_OBJECT
public:
    // Both get the settings and the printable rectangle in points with its origin at 0,0;
    // the painter's unit is one point.
    using PageCountFunction = std::function<int(const QVariantMap& settings, const QRectF& printableRect)>;
    using DrawPageFunction
        = std::function<void(int index, QPainter* painter, const QVariantMap& settings, const QRectF& printableRect)>;

    PrintOperation(const QVariantMap& settings, PageCountFunction pageCount, DrawPageFunction drawPage,
                   QObject* parent = nullptr);
    ~PrintOperation() override;

    QPrinter* printer() const { return m_printer.get(); }

    QVariantMap settings() const { return m_settings; }
    QVariant value(const QString& key) const { return m_settings.value(key); }
    // Announces the change (the panel redraws its preview); an equal value changes nothing.
    void setValue(const QString& key, const QVariant& value);

    // The printer's resolution for the settings when the job is sent (what raster parts are
    // drawn at); without it the printer keeps its own.
    using ResolutionFunction = std::function<int(const QVariantMap& settings)>;
    void setResolutionFunction(ResolutionFunction function) { m_resolution = std::move(function); }

    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
    // Shown below the panel's page options; the panel takes it over.
    void setAccessoryView(QWidget* view);
    // The window the panel, the progress and alerts are modal on.
    QWidget* window() const { return m_window; }
    void setWindow(QWidget* window) { m_window = window; }
    // Made on first use, for the window.
    PrintPanel* printPanel();

    // The page keys of the settings on a printer, and back from the operation's printer.
    void applyPageSettingsToPrinter(QPrinter* printer) const;
    void takePageSettingsFromPrinter();
    static QRectF printableRectInPoints(const QPrinter* printer);
    int pageCount(const QPrinter* printer) const;
    // Every page into the printer at once (the preview), at no more than previewResolution.
    static constexpr int previewResolution = 150;
    void paintAllPages(QPrinter* printer);

    // Sends every page to the printer with a progress dialog; false (after an alert) when the
    // printer cannot begin, false when cancelled. A cancelled print to a file leaves no file.
    bool printDocument();
    // Without the panel: prints now and answers whether it did. With the panel: opens it
    // window-modally and answers false at once; completion tells later whether the user chose
    // Print and whether the pages went out.
    bool runOperation();
    void runOperationModalForWindow(QWidget* window, std::function<void(bool accepted, bool printed)> completion);

    QProgressDialog* progressDialog() const { return m_progress; }
    QString lastErrorMessage() const { return m_lastErrorMessage; }

signals:
    void settingsChanged(const QString& key);
    // After each page is sent (1-based), for the progress and tests.
    void pagePrinted(int page, int count);

private:
    void reportFailure(const QString& name);

    std::unique_ptr<QPrinter> m_printer;
    QVariantMap m_settings;
    PageCountFunction m_pageCount;
    DrawPageFunction m_drawPage;
    ResolutionFunction m_resolution;
    int m_printResolution = 1200; // the printer's own, for jobs without a resolution function
    bool m_showsPrintPanel = true;
    QPointer<QWidget> m_accessoryView;
    QPointer<QWidget> m_window;
    QPointer<PrintPanel> m_panel;
    QPointer<QProgressDialog> m_progress;
    QString m_lastErrorMessage;
};
