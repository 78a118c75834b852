// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/RecentlyUsedList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace {
// Records one use of a file by reading the whole shared list, changing it in memory and writing it
// all back. addFile() parses the current contents into a Node tree, finds or creates the elements
// on the way from the root down to this application's entry, updates their attributes and passes
// the tree to write(). The checks that can refuse the existing contents come before any output is
// opened, so a refusal leaves the file as it was. Nothing is kept between calls; each one starts
// again from the disk.
Q_LOGGING_CATEGORY(lcRecent, "emblara.recent")

const QString kBookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// A plain element tree; names and attributes are kept exactly as written, namespace
// prefixes included, so foreign entries are written back unchanged.
struct Node {
    bool isText = false;
    QString name; // qualified name, or the text
    QXmlStreamAttributes attributes;
    // Held through pointers so that a Node keeps its address while the vector grows: parse() and
    // addFile() hold raw Node pointers across later add() calls.
    std::vector<std::unique_ptr<Node>> children;

    Node* child(const QString& childName)
    {
        for (auto& node : children)
            if (!node->isText && node->name == childName)
                return node.get();
        return nullptr;
    }
    Node* add(const QString& childName)
    {
        children.push_back(std::make_unique<Node>());
        children.back()->name = childName;
        return children.back().get();
    }
    Node* childOrAdd(const QString& childName)
    {
        Node* node = child(childName);
        return node ? node : add(childName);
    }
    // Rebuilds the list so that a replaced value stays in its old position and a new key goes
    // last, leaving the order of the others unchanged.
    void setAttribute(const QString& key, const QString& value)
    {
        QXmlStreamAttributes updated;
        bool found = false;
        for (const QXmlStreamAttribute& attribute : std::as_const(attributes)) {
            if (attribute.qualifiedName() == key) {
                updated.append(key, value);
                found = true;
            } else {
                updated.append(attribute);
            }
        }
        if (!found)
            updated.append(key, value);
        attributes = updated;
    }
};

// The unnamed root stands for the document itself, and the top of the stack is the element still
// open. After a failure root holds whatever was read before the error, so the caller must not use
// it.
bool parse(const QByteArray& data, Node& root)
{
    QXmlStreamReader reader(data);
    // With namespace processing off, xmlns declarations arrive as ordinary attributes and prefixes
    // stay in the names, so write() can put both back unchanged.
    reader.setNamespaceProcessing(false);
    std::vector<Node*> stack { &root };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Node* node = stack.back()->add(reader.qualifiedName().toString());
            node->attributes = reader.attributes();
            stack.push_back(node);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if ((reader.isCharacters() && !reader.isWhitespace()) || reader.isCDATA()) {
            // Whitespace between elements has been filtered out, because the writer's
            // auto-formatting adds its own indentation. CDATA becomes plain text and is written
            // back escaped.
            auto text = std::make_unique<Node>();
            text->isText = true;
            text->name = reader.text().toString();
            stack.back()->children.push_back(std::move(text));
        }
    }
    return !reader.hasError();
}

void write(QXmlStreamWriter& writer, const Node& node)
{
    if (node.isText) {
        writer.writeCharacters(node.name);
        return;
    }
    writer.writeStartElement(node.name);
    writer.writeAttributes(node.attributes);
    for (const auto& child : node.children)
        write(writer, *child);
    writer.writeEndElement();
}

// UTC, with the milliseconds padded to six fractional digits: 7 ms ends in ".007000Z".
QString now() { return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z")); }
} // namespace

QString RecentlyUsedList::filePath()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/recently-used.xbel");
}

bool RecentlyUsedList::addFile(const QUrl& url, const QString& mimeType, const QString& applicationName,
                               const QString& exec)
{
    const QString path = filePath();
    Node document;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            qCWarning(lcRecent) << "Cannot read" << path << existing.errorString();
            return false;
        }
        const QByteArray data = existing.readAll();
        // Unreadable contents belong to someone; never replace them with ours alone.
        if (!data.trimmed().isEmpty() && !parse(data, document)) {
            qCWarning(lcRecent) << "Leaving" << path << "alone: it is not a readable bookmark file";
            return false;
        }
    }
    // A missing, empty or blank file leaves the tree without children, and only then is a new root
    // made. A parsed file with another root element is some other format and is refused.
    Node* xbel = document.child(QStringLiteral("xbel"));
    if (!xbel) {
        if (!document.children.empty()) {
            qCWarning(lcRecent) << "Leaving" << path << "alone: it is not a bookmark file";
            return false;
        }
        xbel = document.add(QStringLiteral("xbel"));
        xbel->setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        // The element names added below use these two prefixes literally, so a new root has to
        // declare them.
        xbel->setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNamespace);
        xbel->setAttribute(QStringLiteral("xmlns:mime"), kMimeNamespace);
    }

    const QString href = url.toString(QUrl::FullyEncoded);
    const QString stamp = now();
    Node* bookmark = nullptr;
    // The encoded URL is the key and is compared as plain text; the first match is the one
    // refreshed.
    for (auto& node : xbel->children) {
        if (!node->isText && node->name == QLatin1String("bookmark")
            && node->attributes.value(QStringLiteral("href")) == href) {
            bookmark = node.get();
            break;
        }
    }
    if (!bookmark) {
        bookmark = xbel->add(QStringLiteral("bookmark"));
        bookmark->setAttribute(QStringLiteral("href"), href);
        // Set only on creation; later uses move just the two stamps below.
        bookmark->setAttribute(QStringLiteral("added"), stamp);
    }
    bookmark->setAttribute(QStringLiteral("modified"), stamp);
    bookmark->setAttribute(QStringLiteral("visited"), stamp);

    Node* metadata = nullptr;
    Node* info = bookmark->childOrAdd(QStringLiteral("info"));
    // Metadata is told apart by owner, so blocks with another owner are passed over and stay
    // untouched.
    for (auto& node : info->children) {
        if (!node->isText && node->name == QLatin1String("metadata")
            && node->attributes.value(QStringLiteral("owner")) == QLatin1String("http://freedesktop.org")) {
            metadata = node.get();
            break;
        }
    }
    if (!metadata) {
        metadata = info->add(QStringLiteral("metadata"));
        metadata->setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    }
    // Without a MIME type, one recorded earlier stays in place.
    if (!mimeType.isEmpty())
        metadata->childOrAdd(QStringLiteral("mime:mime-type"))->setAttribute(QStringLiteral("type"), mimeType);
    Node* applications = metadata->childOrAdd(QStringLiteral("bookmark:applications"));
    Node* application = nullptr;
    for (auto& node : applications->children) {
        if (!node->isText && node->name == QLatin1String("bookmark:application")
            && node->attributes.value(QStringLiteral("name")) == applicationName) {
            application = node.get();
            break;
        }
    }
    // A new application starts from 0 and is written as 1; a stored "4" becomes "5". A missing or
    // non-numeric count reads as 0.
    int count = 0;
    if (!application) {
        application = applications->add(QStringLiteral("bookmark:application"));
        application->setAttribute(QStringLiteral("name"), applicationName);
    } else {
        count = application->attributes.value(QStringLiteral("count")).toInt();
    }
    application->setAttribute(QStringLiteral("exec"), exec);
    application->setAttribute(QStringLiteral("modified"), stamp);
    application->setAttribute(QStringLiteral("count"), QString::number(count + 1));

    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile collects the output in a temporary file and replaces the target only in commit(),
    // so a failure part way leaves the old list in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcRecent) << "Cannot write" << path << out.errorString();
        return false;
    }
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // Starts at xbel, since the document node around it has no element name to write.
    write(writer, *xbel);
    writer.writeEndDocument();
    // Also fails if an earlier write to the file failed, which is why the writer's calls are not
    // checked one by one.
    if (!out.commit()) {
        qCWarning(lcRecent) << "Cannot write" << path << out.errorString();
        return false;
    }
    return true;
}
