// SPDX-License-Identifier: GPL-3.0-or-later
#include "MaskingCommand.h"

#include "controls/KTBaseSheet.h"
#include "core/imaging/ECImageSegmentationMaskGenerator.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "sheets/ImageMaskingSheet.h"
#include "sheets/ImageMaskingSheetImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Times the masking of a large generated photo, first in the mask generator alone and then through
// the real sheet with synthetic mouse events, and can also write a document holding such a photo.
// runMaskingCommand expects arguments that isMaskingCommand has accepted. Its stages share one
// photo but have separate scopes, so the generator is gone before the sheet opens. waitFor turns
// the event loop while preparation runs. The limits in the printed names are for the reader:
// exceeding one does not change the exit code.
void figure(const char* name, double value, const char* unit)
{
    std::printf("%-44s %10.3f %s\n", name, value, unit);
    // Stages can take many seconds, so each figure is pushed out as soon as it is known.
    std::fflush(stdout);
}

// The condition is tested before the clock, so one that already holds returns true without serving
// any events. False means the time ran out.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "masking: " << message << "\n";
    return 1;
}

} // namespace

// Also the source image of the imaging benchmarks, so a change here shifts their figures too. The
// random sequence starts from a fixed seed, which makes the picture repeatable for a given size
// and build.
QImage makePhotoLikeImage(int width, int height)
{
    // Sky, hills, a lake, blobs of foliage and grain: colour regions with soft and hard edges.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(220, 200, 170));
    painter.fillRect(image.rect(), sky);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        // Baselines lie at 0.45, 0.57 and 0.69 of the height, each hill painted over the one
        // before. The two waves move an edge by at most 0.09 of the height.
        const double base = height * (0.45 + 0.12 * layer);
        hill.moveTo(0, height);
        for (int x = 0; x <= 64; ++x) {
            const double px = width * x / 64.0;
            hill.lineTo(px,
                        base + height * 0.06 * std::sin(x * 0.35 + layer * 1.7)
                            + height * 0.03 * std::sin(x * 1.3 + layer));
        }
        hill.lineTo(width, height);
        hill.closeSubpath();
        painter.fillPath(hill, QColor(60 + 30 * layer, 110 - 20 * layer, 60 + 10 * layer));
    }
    QRadialGradient sun(width * 0.75, height * 0.2, height * 0.08);
    sun.setColorAt(0, QColor(255, 240, 200));
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    // Beyond its radius the gradient goes on with its last colour, which is fully transparent, so
    // filling the whole image touches the disc alone.
    painter.fillRect(image.rect(), sun);
    quint32 seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits, as this kind of generator needs. Dropping the low
        // 8 bits leaves 24, and dividing by 2 to the 24th gives a value from 0 up to but not
        // including 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    for (int i = 0; i < 60; ++i) {
        const QPointF c(next() * width, height * (0.55 + 0.45 * next()));
        // Radii run from 1 to 5 percent of the width, so 40 to 200 pixels in a 4000-pixel image.
        const double r = (0.01 + 0.04 * next()) * width;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsvF(0.2 + 0.15 * next(), 0.5 + 0.4 * next(), 0.3 + 0.4 * next()));
        painter.drawEllipse(c, r, r * (0.6 + 0.5 * next()));
    }
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QPointF(width * 0.3, height * 0.72), width * 0.06, height * 0.09);
    // The painter must let go of the image before its rows are written directly.
    painter.end();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Grain from -6 to 6: the product is cut to 0 to 12 before 6 is taken off. The three
            // channels get the same amount, so the brightness changes more than the hue, and the
            // clamp turns 250 + 6 into 255.
            const int n = int(next() * 13) - 6;
            const QRgb p = row[x];
            row[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                          std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

bool isMaskingCommand(const QStringList& arguments)
{
    return arguments.size() >= 2
        && (arguments.at(1) == QLatin1String("masking") || arguments.at(1) == QLatin1String("masking-document"));
}

static int writeDocument(const QStringList& arguments)
{
    if (arguments.size() < 3)
        return fail(QStringLiteral("usage: emblara-bench masking-document OUT.emblara [WIDTH HEIGHT]"));
    // The size counts only when both numbers are given; a lone width is ignored. Text that is no
    // number converts to 0 and is refused below.
    const int width = arguments.size() >= 5 ? arguments.at(3).toInt() : 1600;
    const int height = arguments.size() >= 5 ? arguments.at(4).toInt() : 1200;
    if (width <= 0 || height <= 0)
        return fail(QStringLiteral("bad size"));
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* container = document->primaryObjectsContainer();
    container->setSize(QSizeF(800, 600));
    auto* image = new ECImageObject(container);
    image->setImageRefFromPlatformImage(makePhotoLikeImage(width, height));
    image->setPosition(QPointF(400, 300));
    container->addObject(image);
    // Archived while the document is still whole; the teardown follows, and the file is written
    // from the bytes alone.
    const QByteArray data = ECDocument::archiveDocument(document.get());
    document->teardown();
    QFile file(arguments.at(2));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return fail(QStringLiteral("cannot write %1").arg(arguments.at(2)));
    return 0;
}

int runMaskingCommand(const QStringList& arguments)
{
    if (arguments.at(1) == QLatin1String("masking-document"))
        return writeDocument(arguments);

    const QImage photo = makePhotoLikeImage(4000, 3000);
    auto descriptor = std::make_shared<const ECImageDescriptor>(photo);

    // Preparation: start to completion.
    {
        ECImageSegmentationMaskGenerator generator(descriptor, nullptr, 3);
        // The completion block holds a reference to this flag, which the wait below polls.
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        generator.startWithCompletionBlock([&done] { done = true; });
        if (!waitFor([&done] { return done; }, 120000))
            return fail(QStringLiteral("preparation did not finish"));
        figure("preparation 4000 x 3000 (limit 3000)", timer.nsecsElapsed() / 1e6, "ms");
        for (int level = 0; level < 3; ++level)
            std::printf("  level %d: %d regions\n", level, generator.labelCountAtLevel(level));

        // Wand dabs in the core, one stroke, level 1, radius 20.
        generator.startManipulatingMaskBytes();
        // Restarted after the stroke has been opened, so that the figure holds the dabs alone.
        timer.restart();
        const int dabs = 1000;
        // The dabs follow a slanted line from (200, 400) to about (3796, 2598), which stays inside
        // the 4000 × 3000 photo. A total of 500 ms would be 0.5 ms a dab.
        for (int i = 0; i < dabs; ++i)
            generator.addLabelsAtPointsToMask({ QPointF(200 + 3.6 * i, 400 + 2.2 * i) }, 20, 1);
        const double perDab = timer.nsecsElapsed() / 1e6 / dabs;
        generator.doneManipulatingMaskBytes(false);
        figure("wand dab, level 1, radius 20 (limit 1)", perDab, "ms");
        // The second stroke takes the same points at another level, so the first stroke's mask is
        // cleared to give both the same start.
        generator.resetMask();
        generator.startManipulatingMaskBytes();
        timer.restart();
        for (int i = 0; i < dabs; ++i)
            generator.addLabelsAtPointsToMask({ QPointF(200 + 3.6 * i, 400 + 2.2 * i) }, 20, 0);
        figure("wand dab, level 0, radius 20", timer.nsecsElapsed() / 1e6 / dabs, "ms");
        generator.doneManipulatingMaskBytes(false);

        // Grow by 20 on the full image: main-thread time to ask, and until the result is in.
        generator.createShapeWithPoints({ QPointF(1000, 800), QPointF(3000, 2200) }, 1, 0);
        generator.startPreviewMode();
        timer.restart();
        generator.expandMaskByPixels(20);
        // Read before the wait and without a restart, so the second figure includes this one: 2 ms
        // to ask and 150 ms of waiting print as 2 and 152.
        const double ask = timer.nsecsElapsed() / 1e6;
        generator.waitForPendingPreviewRequest();
        figure("grow by 20, main thread to ask", ask, "ms");
        figure("grow by 20, until applied (limit 300)", timer.nsecsElapsed() / 1e6, "ms");
        generator.doneWithPreviewModeAndKeepChanges(true);
        generator.teardown();
    }

    // A scripted 100-dab wand drag in the sheet at fit zoom, repaint included.
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* image = new ECImageObject(container);
        image->setImageRefFromPlatformImage(photo);
        container->addObject(image);
        QWidget window;
        window.resize(1400, 1000);
        window.show();
        auto* sheet = KTBaseSheet::create<ImageMaskingSheet>(image);
        sheet->openAsSheetModalForWindow(&window);
        // The content becoming visible is taken as the sign that the sheet has prepared its mask.
        if (!waitFor([sheet] { return sheet->contentContainerView()->isVisible(); }, 120000))
            return fail(QStringLiteral("the sheet did not finish preparing"));
        sheet->setCurrentTool(ImageMaskingSheetToolMagicWand);
        sheet->setMagicWandRadius(20);
        ImageMaskingSheetImageView* view = sheet->imageView();
        // Paints once before the timing, so that the first dab does not bear the cost of the first
        // full paint.
        view->repaint();
        const QRectF r = view->rectForImage();
        // sendEvent runs the view's handler before it returns. A move names no button of its own
        // and shows the held one in the button state, while the release passes an empty state.
        auto send = [view](QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
            QMouseEvent event(type, p, view->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              buttons, {});
            QApplication::sendEvent(view, &event);
        };
        double longest = 0, total = 0, longestCpu = 0;
        QElapsedTimer timer;
        // The main thread's own CPU time too: on a busy machine the wall clock also counts waiting.
        auto threadCpuMs = [] {
            timespec ts {};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            // Seconds and nanoseconds joined into milliseconds: 1 s and 500000000 ns give 1500.
            return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
        };
        // 102 events: the press at 0, 100 moves and the release at 101. They cross the image from
        // 10 to 90 percent of its width.
        for (int i = 0; i <= 101; ++i) {
            const QPointF p(r.left() + r.width() * (0.1 + 0.8 * i / 101.0),
                            r.top() + r.height() * (0.3 + 0.4 * std::sin(i * 0.1)));
            timer.start();
            const double cpu0 = threadCpuMs();
            if (i == 0)
                send(QEvent::MouseButtonPress, p, Qt::LeftButton);
            else if (i == 101)
                send(QEvent::MouseButtonRelease, p, Qt::NoButton);
            else
                send(QEvent::MouseMove, p, Qt::LeftButton);
            // The result arrives through the event loop, and so does the repaint of what changed.
            QCoreApplication::processEvents();
            // A second pass picks up what handlers in the first one posted, so that this work is
            // counted with its own dab and not with the next.
            QCoreApplication::processEvents();
            const double ms = timer.nsecsElapsed() / 1e6;
            longestCpu = std::max(longestCpu, threadCpuMs() - cpu0);
            longest = std::max(longest, ms);
            total += ms;
        }
        figure("wand drag in the sheet, longest stall (limit 16)", longest, "ms");
        figure("wand drag in the sheet, longest main-thread CPU", longestCpu, "ms");
        // Divided by the 102 events, press and release included.
        figure("wand drag in the sheet, mean per dab", total / 102, "ms");
        sheet->close();
        // Lets the closing of the sheet run its course before the document that holds its image is
        // torn down.
        QCoreApplication::processEvents();
        document->teardown();
    }
    return 0;
}
