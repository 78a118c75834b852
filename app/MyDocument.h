// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECDocumentDelegate.h"
#include "platform/toolkit/Document.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class ECBaseObject;
class ECDocument;
class ECDocumentCanvasView;
class ECObjectsContainer;
struct ECReadResult;
class PrintOperation;
#include "mainwindow/MainWindow.h"

// The application's document: one core document and its window. Reads and writes the file
// through the core archive, imports SVG files as untitled documents and shares its undo
// stack with the core document.
class MyDocument : public Document, public ECDocumentDelegate {
    Q_OBJECT
public:
    static QString errorDomain(); // "EmblaraDocument"
    enum ErrorCode {
        NewerDocumentVersionError = 100,
        NotADocumentError = 200,
        DamagedDocumentError = 300,
        UnreadableDocumentError = 400,
        TooLargeForMemoryError = 500
    };
    // The reading error of the code, with its failure reason (the reader's own words for the
    // damaged and unreadable kinds).
    static Error readError(ErrorCode code, const QString& detail = QString());
    // The error for a read the core reader refused, by the kind of its failure.
    static Error readErrorForResult(const ECReadResult& result);

    // A document around a new core document with one artboard of the default canvas size.
    explicit MyDocument(QObject* parent = nullptr);
    // A document around an existing core document (not registered as its delegate).
    explicit MyDocument(ECDocument* document, QObject* parent = nullptr);
    ~MyDocument() override;

    ECDocument* document() const { return m_document; }
    MainWindow* mainWindow() const { return m_mainWindow; }
    void setMainWindow(MainWindow* window);
    // The canvas of the document's window; nullptr while the document has no window.
    ECDocumentCanvasView* documentCanvasView() const;
    QVariantMap printInfo() const { return m_printInfo; }
    void setPrintInfo(const QVariantMap& printInfo) { m_printInfo = printInfo; }
    // The application's page set-up; new documents and files without one start from a copy.
    static QVariantMap sharedPrintInfo();

    static bool isNativeType(const QString& type);

    bool readFromData(const QByteArray& data, const QString& type, Error* error) override;
    QByteArray dataOfType(const QString& type, Error* error) override;
    // Documents are written straight into the file: a large one is never held whole.
    bool writesContentsToDevice(const QString& type) const override;
    bool writeContentsToDevice(QIODevice* device, const QString& type, Error* error) override;
    // Only regular files of a bounded size are read; a failed write names a full disk.
    bool readFromUrl(const QUrl& url, const QString& type, Error* error) override;
    bool writeToUrl(const QUrl& url, const QString& type, Error* error) override;
    QStringList writableTypes() const override;
    bool autosavesInPlace() const override { return true; }
    virtual bool shouldTeardownECDocumentIfClosed() const { return true; }

    // Undo and redo close the core's open event group first, so the latest change is taken.
    bool respondsToAction(const QString& actionName) const override;
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;
    // Menu items by action (MyDocument_Validation.cpp); toolbar items by identifier, unknown
    // identifiers enabled. Both refuse everything while a read-only version is shown.
    bool validateToolbarItem(const QString& identifier) const;

    // The active artboard as a picture, as the copy command and picture sharing make it from
    // the user's settings; null without an artboard or when nothing could be drawn.
    QImage pictureOfActiveObjectsContainer() const;
    // Printing (MyDocument_Print.cpp). The operation starts from the print info with the
    // application's print defaults written into it where missing; it is parented to the
    // document. The run is window-modal; printing keeps the chosen settings.
    static QList<QPair<QString, QVariant>> printSettingsDefaults();
    PrintOperation* printOperationWithSettings(const QVariantMap& settings, Error* error);
    virtual void runPrintOperation();

    void makeWindowControllers() override;
    void close() override;

    // --- Object commands (MyDocument_Actions.cpp, MyDocument_EmbedActions.cpp). Each acts on
    // documentCanvasView() and its active artboard and is one undo step.
    // Class methods shared with the objects context menu; both answer what they made.
    static QList<ECBaseObject*> groupObjects(const QList<ECBaseObject*>& objects,
                                             ECDocumentCanvasView* inDocumentCanvasView);
    static void ungroupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* inDocumentCanvasView);

    bool areAllSelectedObjectsSupportingDistorters() const;
    // The add steps behind the open panels and the background question.
    void addImagePanelDidEnd(const QUrl& url, int returnCode);
    void finallyAddBackground();
    // Answers the importer's error (also shown as an alert); null on success.
    Error importAndPlaceSVGFromURL(const QUrl& url);
    // Answers whether an object was added; an unreadable file shows the read error.
    bool embedAsCopyFromURL(const QUrl& url);
    bool embedAsFileLinkFromURL(const QUrl& url);

public slots:
    void addText(QObject* sender = nullptr);
    void addTextBox(QObject* sender = nullptr);
    void addRect(QObject* sender = nullptr);
    void addStrokedRect(QObject* sender = nullptr);
    void addTriangle(QObject* sender = nullptr);
    void addStrokedTriangle(QObject* sender = nullptr);
    void addEllipse(QObject* sender = nullptr);
    void addStrokedEllipse(QObject* sender = nullptr);
    void addLine(QObject* sender = nullptr);
    void addStar(QObject* sender = nullptr);
    void addShine(QObject* sender = nullptr);
    void addFlower(QObject* sender = nullptr);
    void addCogwheel(QObject* sender = nullptr);
    void addCloud(QObject* sender = nullptr);
    void addRadioactive(QObject* sender = nullptr);
    void addRegularConvex(QObject* sender = nullptr);
    void addDotCircle(QObject* sender = nullptr);
    void addLoopedRect(QObject* sender = nullptr);
    void addCrown(QObject* sender = nullptr);
    void addAtom(QObject* sender = nullptr);
    void addSnowFlake(QObject* sender = nullptr);
    void addWave(QObject* sender = nullptr);
    void addSpiderWeb(QObject* sender = nullptr);
    void addWhirl(QObject* sender = nullptr);
    void addArc(QObject* sender = nullptr);
    void addArrow(QObject* sender = nullptr);
    void addPath(QObject* sender = nullptr);
    void addInstance(QObject* sender = nullptr);
    void addBackground(QObject* sender = nullptr);
    void addImage(QObject* sender = nullptr);
    void addClipart(QObject* sender = nullptr);
    void importSVG(QObject* sender = nullptr);

    void selectAll(QObject* sender = nullptr);
    void deselectAll(QObject* sender = nullptr);
    void copy(QObject* sender = nullptr);
    void cut(QObject* sender = nullptr);
    void paste(QObject* sender = nullptr);
    void delete_(QObject* sender = nullptr);
    void duplicate(QObject* sender = nullptr);
    void copyFilters(QObject* sender = nullptr);
    void pasteFilters(QObject* sender = nullptr);
    void clearAllFilters(QObject* sender = nullptr);
    void saveFiltersAsPreset(QObject* sender = nullptr);
    void convertToPath(QObject* sender = nullptr);
    void mirrorHorizontal(QObject* sender = nullptr);
    void mirrorVertical(QObject* sender = nullptr);
    void alignLeft(QObject* sender = nullptr);
    void alignCenter(QObject* sender = nullptr);
    void alignRight(QObject* sender = nullptr);
    void alignTop(QObject* sender = nullptr);
    void alignMiddle(QObject* sender = nullptr);
    void alignBottom(QObject* sender = nullptr);
    void distributeHorizontal(QObject* sender = nullptr);
    void distributeVertical(QObject* sender = nullptr);
    void distributeEvenly(QObject* sender = nullptr);
    void bringToFront(QObject* sender = nullptr);
    void sendToBack(QObject* sender = nullptr);
    void moveOneCloserToFront(QObject* sender = nullptr);
    void moveOneCloserToBack(QObject* sender = nullptr);
    void focus(QObject* sender = nullptr);
    void addGroup(QObject* sender = nullptr);
    void addEmptyGroupWithoutGroupingSelection(QObject* sender = nullptr);
    void ungroup(QObject* sender = nullptr);
    void undo(QObject* sender = nullptr);
    void redo(QObject* sender = nullptr);

    void embedAsCopy(QObject* sender = nullptr);
    void embedAsFileLink(QObject* sender = nullptr);
    void embedNewEmpty(QObject* sender = nullptr);

    // Export commands (MyDocument_ExportActions.cpp): each opens the export sheet on the
    // document's window. "export" is a keyword; the action "export" reaches export_.
    void export_(QObject* sender = nullptr);
    void batchExport(QObject* sender = nullptr);
    void exportAsPNG(QObject* sender = nullptr);
    void exportAsJPG(QObject* sender = nullptr);
    void exportAsHEIF(QObject* sender = nullptr);
    void exportAsPDF(QObject* sender = nullptr);
    void exportAsEPS(QObject* sender = nullptr);
    void exportAsSVG(QObject* sender = nullptr);
    void exportAsPhotoshop(QObject* sender = nullptr);
    void exportAsLayers(QObject* sender = nullptr);

    // Artboard, view and opening commands (MyDocument_ViewActions.cpp).
    void addNewObjectsContainer(QObject* sender = nullptr);
    void deleteObjectsContainer(QObject* sender = nullptr);
    void duplicateObjectsContainer(QObject* sender = nullptr);
    void toggleSnapping(QObject* sender = nullptr);
    void toggleRulers(QObject* sender = nullptr);
    void toggleRulerGuides(QObject* sender = nullptr);
    void addHorizontalRulerGuide(QObject* sender = nullptr);
    void addVerticalRulerGuide(QObject* sender = nullptr);
    // The mode is a QAction's data, a QComboBox's current data or a "selectedSegment" property.
    void setRenderMode(QObject* sender = nullptr);
    void canvasCenter(QObject* sender = nullptr);
    void canvasZoomIn(QObject* sender = nullptr);
    void canvasZoomOut(QObject* sender = nullptr);
    void canvasZoom100Percent(QObject* sender = nullptr);
    void canvasZoomSizeToFitButNotOver100Percent(QObject* sender = nullptr);
    void canvasZoomSizeToFit(QObject* sender = nullptr);
    void canvasZoomSizeToFitToNearestLevel(QObject* sender = nullptr);
    void canvas(QObject* sender = nullptr);
    void editAvailableLabels(QObject* sender = nullptr);
    void colorSuggestions(QObject* sender = nullptr);
    void typographySuggestions(QObject* sender = nullptr);
    void objectTemplates(QObject* sender = nullptr);
    void grid(QObject* sender = nullptr);
    void labels(QObject* sender = nullptr);
    void snapping(QObject* sender = nullptr);
    void combine(QObject* sender = nullptr);
    void copyToClipboard(QObject* sender = nullptr);
    void printDocument(QObject* sender = nullptr);

public:
    // ECDocumentDelegate
    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects) override;
    QString displayNameForDocument(const ECDocument* document) const override;
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                          ECDocument* inDocumentDidChange,
                                                          ECBaseObject* withChangedObject) override;

    // Tells that a file came in only in part (a damaged picture, images an SVG drawing left
    // out), once and without stopping the work; shown when the window is there.
    void showImportWarning(const QString& text);

protected:
    // Keeps the core document alive when this document goes (embedded documents).
    void setOwnsCoreDocument(bool owns) { m_ownsCoreDocument = owns; }

private:
    void storePrintInfo();
    Error archiveError(const QString& reason) const;
    // A window-modal open panel for one existing file; completion gets its URL.
    static void runOpenPanel(QWidget* window, const QString& message, const QStringList& nameFilters,
                             std::function<void(const QUrl&)> completion);
    void adoptCoreDocument(ECDocument* document);
    void teardownCoreDocument();
    void applyDefaultCanvasSize();
    // Object commands' shared steps (MyDocument_Actions.cpp).
    // setUp runs on the new object before it joins the artboard (no undo step of its own).
    ECBaseObject* standardAdd(const QString& className, const QString& undoKey,
                              const std::function<void(ECBaseObject*)>& setUp = {});
    bool copySelectionToPasteboard();
    void mirrorSelection(bool horizontal);
    void arrangeSelection(void (ECObjectsContainer::*call)(const QList<ECBaseObject*>&), const QString& undoKey);
    void restackSelection(void (*call)(const QList<ECBaseObject*>&));
    void addEmbeddedDocumentObject(ECBaseObject* object);
    // Opens the export sheet in a mode, with or without the mode picker first.
    void openExportSheet(bool presentExportSelectionAtStart, int exportMode);
    // View commands' shared steps (MyDocument_ViewActions.cpp).
    ECObjectsContainer* activeObjectsContainer() const;
    void toggleContainerFlag(bool (ECObjectsContainer::*get)() const, void (ECObjectsContainer::*set)(bool),
                             const QString& undoKey);
    void addRulerGuide(bool horizontal);
    // Shows a popover: at a sending view (below it in a tool bar), else at the mouse.
    template <typename Widget> void showPopover(Widget* widget, QObject* sender, int preferredEdge);

    ECDocument* m_document = nullptr;
    QPointer<MainWindow> m_mainWindow;
    QVariantMap m_printInfo;
    bool m_ownsCoreDocument = true;
    bool m_writingPrintInfo = false;
    // Why the last write into a file failed, when it was a full disk.
    QString m_diskFullCause;
    // The folder of the file readFromUrl reads, while it reads it.
    QString m_readingFolder;
    qint64 m_lastDataSize = 0;
    // A failed autosave is told once, until a save succeeds again.
    bool m_autosaveFailureShown = false;
    void autosaveDidFail(const Error& error);
    // The bytes of the name of the file read, when its path cannot spell them (a name that
    // is not valid text), the URL it was read by and the descriptor that URL goes through.
    QByteArray m_unspellablePath;
    QUrl m_unspellableUrl;
    int m_unspellableDescriptor = -1;
    bool writeToUnspellablePath(const QString& type, Error* error);
    QString m_pendingImportWarning;
    void rememberFileLocation();
    void connectSignals();
};
