// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

class QCborMap;
class QObject;
class ECBaseObject;
class ECGroupObject;
class ECObjectsContainer;

/*
 * The bounds every reader, writer and walk of a document keeps. Documents come from
 * strangers (downloads, mail, the file manager's thumbnailer): each limit is checked before
 * the work or the memory it guards, and the writer refuses what the reader would refuse.
 */
class ECDocumentLimits {
public:
    // Objects inside groups and inside embedded documents, counted together: an artboard's
    // own objects are at level 1, the members of a group one level below the group, the
    // objects of an embedded document one level below the object that holds it.
    static constexpr int maximumObjectNesting = 100;
    // Nested structure within the stored data (object levels plus the value objects they own).
    static constexpr int maximumStructureDepth = 200;
    // Any document file, linked ones too; checked from the file's metadata before reading.
    static constexpr qint64 maximumFileSize = qint64(1) << 30;
    // Decoded memory of one load: the document's bytes, those of every document nested in it
    // and the pixels of its images.
    static constexpr qint64 memoryBudget = qint64(2) << 30;
    // One image's pixels, four bytes each.
    static constexpr qint64 maximumImagePixels = qint64(16384) * 16384 / 4;
    // Characters of one text object; a text is laid out line by line.
    static constexpr int maximumTextLength = 50000;
    // Bytes of any one string a document stores (a name, a text, a value of a newer version),
    // checked from the length the stored data declares before the string is made.
    static constexpr qint64 maximumStoredStringBytes = qint64(16) << 20;
    // Points of one path (moves, lines and the three points of each curve).
    static constexpr qint64 maximumPathElements = 1000000;
    // Steps of one gradient, and colour points of one freeform gradient (all its shapes):
    // every pixel a gradient fills walks them.
    static constexpr int maximumGradientSteps = 1000;
    static constexpr int maximumFreeformGradientPoints = 1000;

    static QString nestingTooDeepReason();
    static QString textTooLongReason(qint64 length);
    static QString pathTooLargeReason(qint64 elements);
    // For a reader that stops counting at the limit.
    static QString pathOverLimitReason();
    static QString imageTooLargeReason(qint64 width, qint64 height);
    static QString gradientTooLargeReason(qint64 steps);
    static QString freeformGradientTooLargeReason(qint64 points);
    static QString stringTooLongReason(qint64 bytes);

    // A process that must never open other files on a document's behalf (the thumbnailer)
    // turns this off: linked documents are then drawn as placeholders.
    static void setFollowsDocumentLinks(bool follow);
    static bool followsDocumentLinks();

    // The checks a writer makes before it touches a file: nesting, text and path sizes as
    // the reader counts them, walked without recursion. False with the reason when the
    // reader would refuse the result.
    static bool checkWritable(const QObject* documentOrObject, QString* reason);
    // Nesting as the reader counts it, for edits that move objects into groups or documents:
    // the level of an object (1 on its artboard, plus the level of the object that stores its
    // document inside), and the levels an object spans (1 for a plain object). Walked without
    // recursion.
    static int objectLevel(const ECBaseObject* object);
    static int levelOfMembers(const ECGroupObject* group, const ECObjectsContainer* container);
    static int nestingDepth(const ECBaseObject* object);
    // Whether the objects may sit at level; false with the reason when the writer would refuse.
    static bool fitsNesting(const QList<ECBaseObject*>& objects, int level, QString* reason);

    // The size checks of one object alone (its text, its path), as read or written.
    static bool checkOwnContent(const QObject* object, QString* reason);
    // The same sizes as an object's stored map declares them, for a reader to refuse the
    // object before it builds or lays out anything of it.
    static bool checkStoredObject(const QCborMap& object, QString* reason);
};

// What one load has built, as its budget counts it.
struct ECLoadUsage {
    qint64 bytes = 0; // everything below, in the budget's bytes
    qint64 objects = 0;
    qint64 pathPoints = 0;
    qint64 pixels = 0;
    qint64 linkedDocuments = 0; // linked documents built
    qint64 linkedFilesRead = 0; // files read for them (each once per load)
};

/*
 * State shared by the reads of one load on this thread: the outermost read makes it, the
 * documents nested or linked inside it share it, so that their nesting, memory and chain
 * of linked files add up.
 *
 * It is also the load's one budget: the bytes read, the objects, path points and pixels
 * built and the linked documents built are all charged to it, so that limits that each
 * hold alone cannot multiply (a small file linking others many times, many pictures each
 * under the pixel limit).
 */
class ECLoadScope {
public:
    // Estimated memory of what a load builds, as charged to the budget.
    static constexpr qint64 bytesPerObject = 2048;
    static constexpr qint64 bytesPerPathPoint = 24;
    static constexpr qint64 bytesPerPixel = 4;
    // Linked documents built by one load, however often each file is linked.
    static constexpr qint64 maximumLinkedDocuments = 1000;

    ECLoadScope();
    ~ECLoadScope();
    ECLoadScope(const ECLoadScope&) = delete;
    ECLoadScope& operator=(const ECLoadScope&) = delete;

    static bool isLoading();
    // Charges decoded bytes against the load's budget; false with the reason when over.
    static bool charge(qint64 bytes, QString* reason);
    // Why the budget is spent (empty while it is not): a reader that lets a part fail
    // alone (a linked document) ends the whole load with it instead.
    static QString budgetRefusal();
    // What the load may still spend (the whole budget outside a load).
    static qint64 remainingBytes();
    static bool chargeObject(QString* reason);
    static bool chargePathPoints(qint64 points, QString* reason);
    // Before decoding: the pixels are charged from the picture's declared size.
    static bool chargePixels(qint64 width, qint64 height, QString* reason);
    // Counts one linked document about to be built; false with the reason past the limit.
    static bool chargeLinkedDocument(QString* reason);
    // A linked file is read once per load: later links to it take the bytes read first.
    // Null when the file was not read yet in this load.
    static const QByteArray* readLinkedFile(const QString& canonicalPath);
    static void rememberLinkedFile(const QString& canonicalPath, const QByteArray& data);
    // What the current load has built; outside a load, what the last load on this thread
    // built when it ended.
    static ECLoadUsage usage();
    static ECLoadUsage lastLoadUsage();
    // A reader deep inside the load that can only answer yes or no leaves its reason here;
    // the load takes it for its refusal (the first one counts). Outside a load it is dropped.
    static void noteRefusal(const QString& reason);
    static QString takeRefusal();
    // Marks reason as a refusal for a limit (the reasons above and the budget's are marked
    // already) and answers it; whether reason is one, for telling it from damage.
    static QString refusedForLimit(const QString& reason);
    static bool isLimitRefusal(const QString& reason);
    // Object level of the object whose document is being read (0 for a document of its own).
    static int levelBase();
    // Level of the object being decoded now; documents read while decoding it sit below it.
    static void setCurrentObjectLevel(int level);

    // Linked documents being read, outermost first (canonical paths).
    static bool isInLinkChain(const QString& canonicalPath);
    static void pushLink(const QString& canonicalPath);
    static void popLink(const QString& canonicalPath);

    // Nested reads move the level base below the embedding object for their lifetime.
    class NestedDocument {
    public:
        NestedDocument();
        ~NestedDocument();
        NestedDocument(const NestedDocument&) = delete;
        NestedDocument& operator=(const NestedDocument&) = delete;

    private:
        int m_savedBase = 0;
        int m_savedLevel = 0;
    };

private:
    bool m_owner = false;
};

// A walk that recurses through objects (drawing, outlines, copies) stops at the nesting
// limit instead of running off the stack. The walk takes one guard as it goes down to the
// members of a group or the objects of an embedded document, never for an object itself:
// the count is then the level of the object whose members come next, and those members are
// within the limit while it is below the limit. The counter is per thread, so walks that
// call each other add up as the reader counts.
class ECWalkDepthGuard {
public:
    ECWalkDepthGuard();
    ~ECWalkDepthGuard();
    ECWalkDepthGuard(const ECWalkDepthGuard&) = delete;
    ECWalkDepthGuard& operator=(const ECWalkDepthGuard&) = delete;
    // Whether the members reached through this guard may be walked.
    bool isWithinLimit() const;

private:
    static int& depth();
};
