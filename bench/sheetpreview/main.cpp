// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a document in its window and then a sheet in a given state.
// Usage: emblara-sheetpreview --sheet export [--mode N] [--state picker|content|progress|done]
//                             [--demo-jobs] [--dark] FILE.emblara
// --demo-jobs fills a batch with three jobs: two sharing one location and one without any.
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "controls/KTBaseSheetWindow.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "mainwindow/MainWindow.h"
#include "platform/appkit/ResponderChain.h"
#include "platform/foundation/UserDefaults.h"
#include "sheets/ExportSheet.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

ECBaseExportControllerJob* makeJob(int mode, const QString& location)
{
    QObject* object = ECValueObjectRegistry::instance().create(ECExportControllerJobContainer::defaultJobClassNameForMode(mode), nullptr);
    auto* job = qobject_cast<ECBaseExportControllerJob*>(object);
    if (job && !location.isEmpty())
        job->setUrlToFinallySaveTo(QUrl::fromLocalFile(location));
    return job;
}

QString exportAction(int mode, bool picker)
{
    if (picker)
        return QStringLiteral("export");
    switch (mode) {
    case 10: return QStringLiteral("exportAsPNG");
    case 11: return QStringLiteral("exportAsJPG");
    case 12: return QStringLiteral("exportAsHEIF");
    case 20: return QStringLiteral("exportAsPDF");
    case 21: return QStringLiteral("exportAsEPS");
    case 30: return QStringLiteral("exportAsSVG");
    case 40: return QStringLiteral("exportAsPhotoshop");
    case 50: return QStringLiteral("exportAsLayers");
    default: return QStringLiteral("batchExport");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("sheet"), QStringLiteral("The sheet to open: export."), QStringLiteral("NAME"), QStringLiteral("export") });
    parser.addOption({ QStringLiteral("mode"), QStringLiteral("The export mode."), QStringLiteral("N"), QStringLiteral("0") });
    parser.addOption({ QStringLiteral("state"), QStringLiteral("picker, content, progress or done."), QStringLiteral("STATE"), QStringLiteral("content") });
    parser.addOption({ QStringLiteral("demo-jobs"), QStringLiteral("Three batch jobs: a duplicate pair and one without a location.") });
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document to show."));
    parser.process(app);
    if (parser.value(QStringLiteral("sheet")) != QLatin1String("export") || parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "emblara-sheetpreview: give --sheet export and a document\n");
        return 2;
    }

    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);

    MyDocumentController controller;
    DocumentController::setSharedDocumentController(&controller);
    Error error;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
    auto* document = qobject_cast<MyDocument*>(controller.makeDocumentWithContentsOfUrl(url, MyDocumentController::nativeDocumentType, &error));
    if (!document) {
        std::fprintf(stderr, "emblara-sheetpreview: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    controller.addDocument(document);
    document->makeWindowControllers();
    document->showWindows();

    const int mode = parser.value(QStringLiteral("mode")).toInt();
    const QString state = parser.value(QStringLiteral("state"));
    const QString out = home.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    ECExportControllerJobContainer* jobs = document->document()->exportControllerJobContainer();
    if (parser.isSet(QStringLiteral("demo-jobs"))) {
        jobs->setJobsRaw({ makeJob(10, out + QStringLiteral("/logo.png")), makeJob(20, out + QStringLiteral("/logo.png")),
                           makeJob(30, QString()) }, 0);
    } else if (state == QLatin1String("progress") || state == QLatin1String("done")) {
        // Locations in a folder of our own; a progress picture needs a run that lasts.
        QList<QObject*> list;
        for (QObject* object : jobs->jobsForMode(mode, true)) {
            auto* job = qobject_cast<ECBaseExportControllerJob*>(object);
            if (!job)
                continue;
            const QString extension = job->resultPathExtension();
            job->setUrlToFinallySaveTo(QUrl::fromLocalFile(out + QStringLiteral("/logo") + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension)));
            if (state == QLatin1String("progress"))
                job->setZoomFactor(30);
            list.append(job);
        }
        jobs->setJobsRaw(list, mode);
    }

    QTimer::singleShot(300, &app, [&] {
        MainWindow* window = document->mainWindow();
        window->responderChain()->perform(exportAction(mode, state == QLatin1String("picker")));
        ExportSheet* sheet = nullptr;
        for (KTBaseSheetWindow* sheetWindow : window->findChildren<KTBaseSheetWindow*>())
            sheet = qobject_cast<ExportSheet*>(sheetWindow->baseSheet());
        if (!sheet)
            return;
        if (state == QLatin1String("progress") || state == QLatin1String("done")) {
            // A batch runs at once; one format asks for a location first, which is set already.
            QTimer::singleShot(600, sheet, [sheet] {
                sheet->export_();
                QTimer::singleShot(400, sheet, [sheet] {
                    for (QFileDialog* panel : sheet->sheet()->findChildren<QFileDialog*>()) {
                        if (panel->isVisible())
                            QMetaObject::invokeMethod(panel, "accept");
                    }
                });
            });
        }
    });
    const int result = app.exec();
    UserDefaults::setStandard(nullptr);
    return result;
}
