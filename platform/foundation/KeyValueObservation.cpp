// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/KeyValueObservation.h"

#include "platform/foundation/FoundationLogging.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>

#include <vector>

// Receives the signals of every object along the path; sender() tells which one spoke.
class KeyValueObservation::Binding : public QObject {
    Q_OBJECT
public:
    // Keeps watch on a dotted key path by holding one level per key, each with the object that
    // owns that key and its signal connections. Construction binds the levels from the root
    // downwards and stores the first value. When a watched object signals, the slots find its
    // level, rebind the levels below, read the path again and pass the old and new values to the
    // callback. KeyValueObservation is the movable token that owns this binding, so destroying or
    // invalidating the token ends the watch. An empty callback marks a binding as ended.
    Binding(QObject* root, const QString& keyPath, Callback callback)
        : m_keyPath(keyPath)
        , m_keys(keyPath.split(QLatin1Char('.')))
        , m_callback(std::move(callback))
    {
        // Keys and levels share their indexes: for "selectedObject.fill.color" level 0 holds the
        // root, level 1 the selected object and level 2 the fill. The levels must exist before
        // bindFrom() fills them.
        m_levels.resize(m_keys.size());
        m_root = root;
        bindFrom(0);
        m_value = readValue();
    }

    ~Binding() override { unbindFrom(0); }

    void invalidate()
    {
        // The callback goes first, so that report() has nobody to call from here on.
        m_callback = nullptr;
        unbindFrom(0);
    }

    bool isValid() const { return bool(m_callback) && !m_root.isNull(); }
    QString keyPath() const { return m_keyPath; }
    QVariant value() const { return m_value; }

    void callInitial()
    {
        if (m_callback)
            m_callback(Change { QVariant(), m_value, true });
    }

public slots:
    void keyChanged(const QString& key)
    {
        QObject* speaker = sender();
        for (int i = 0; i < int(m_levels.size()); ++i) {
            // One object may stand at several levels, so the key must match as well as the sender.
            // The search stops at the first match, because changed() rebinds everything below it.
            if (m_levels[i].object == speaker && m_levels[i].usesValueChanged && m_keys[i] == key) {
                changed(i);
                return;
            }
        }
    }

    void notified()
    {
        QObject* speaker = sender();
        const int signal = senderSignalIndex();
        for (int i = 0; i < int(m_levels.size()); ++i) {
            // A NOTIFY signal need not carry a key, so the level is recognised by the index of the
            // signal, in the same numbering that bindLevel() stored.
            if (m_levels[i].object == speaker && !m_levels[i].usesValueChanged && m_levels[i].notifySignal == signal) {
                changed(i);
                return;
            }
        }
    }

    void objectDestroyed(QObject* object)
    {
        for (int i = 0; i < int(m_levels.size()); ++i) {
            // Only the address is compared: when destroyed() is emitted the object's derived parts
            // are already gone and its properties must not be read.
            if (m_levels[i].object != object)
                continue;
            // The holder may still answer the dead pointer, so nothing below is read again
            // until the holder announces a new value.
            unbindFrom(i);
            // Without its root the path cannot recover, so the observation ends with no last
            // report.
            if (i == 0) {
                m_callback = nullptr;
                return;
            }
            report(QVariant());
            return;
        }
    }

private:
    struct Level {
        QObject* object = nullptr; // compared only; the connections end with the object
        QList<QMetaObject::Connection> connections;
        bool usesValueChanged = false;
        int notifySignal = -1;
    };

    void changed(int level)
    {
        // The object at this level is still the same; only those reached through its changed key
        // may differ. After a change of the last key there is nothing to rebind. The rebinding
        // must come before readValue(), which asks the last level's object.
        bindFrom(level + 1);
        report(readValue());
    }

    void report(const QVariant& newValue)
    {
        const QVariant oldValue = m_value;
        // Stored before the call, so value() already answers the new value inside the callback.
        // Old and new are not compared, so a signal without a real change is reported too.
        m_value = newValue;
        if (!m_callback)
            return;
        // The callback may end this observation; keep it alive for the call only.
        const Callback callback = m_callback;
        // This stays the last step, because the callback may destroy the token and this binding
        // with it; no member may be used afterwards.
        callback(Change { oldValue, newValue, false });
    }

    QVariant readValue() const
    {
        // A break anywhere along the path leaves the last level empty, so this one test covers
        // them all.
        QObject* last = m_levels.back().object;
        if (!last || !hasPropertyNamed(last, m_keys.back()))
            return {};
        return last->property(m_keys.back().toUtf8().constData());
    }

    void unbindFrom(int level)
    {
        for (int i = level; i < int(m_levels.size()); ++i) {
            for (const auto& connection : std::as_const(m_levels[i].connections))
                QObject::disconnect(connection);
            // A fresh Level also forgets the object and signal index, so a late signal from the
            // old object matches nothing.
            m_levels[i] = Level();
        }
    }

    void bindFrom(int level)
    {
        // All old connections go before new ones are made; otherwise an object that stays on the
        // path would be connected twice.
        unbindFrom(level);
        for (int i = level; i < int(m_levels.size()); ++i) {
            QObject* object = nullptr;
            if (i == 0) {
                object = m_root.data();
            } else {
                // The object for this key is the value of the key before it, read from the level
                // just bound. At the first null the remaining levels stay empty until a holder
                // above signals.
                QObject* holder = m_levels[i - 1].object;
                if (holder && hasPropertyNamed(holder, m_keys[i - 1]))
                    object = objectFromVariant(holder->property(m_keys[i - 1].toUtf8().constData()));
            }
            if (!object)
                return;
            bindLevel(i, object);
        }
    }

    void bindLevel(int i, QObject* object)
    {
        Level& level = m_levels[i];
        level.object = object;
        const QMetaObject* meta = object->metaObject();
        const QByteArray key = m_keys[i].toUtf8();
        if (meta->indexOfProperty(key.constData()) < 0 && !object->dynamicPropertyNames().contains(key))
            qCWarning(lcFoundation, "Observing unknown key \"%s\" of \"%s\" on %s", key.constData(),
                      qPrintable(m_keyPath), meta->className());

        // Connecting signals found at run time needs both ends as QMetaMethod, so the slots are
        // looked up by their normalised signatures. Renaming a slot or changing its argument means
        // changing these strings.
        const QMetaMethod ownKeyChanged = metaObject()->method(metaObject()->indexOfSlot("keyChanged(QString)"));
        const QMetaMethod ownNotified = metaObject()->method(metaObject()->indexOfSlot("notified()"));
        const int valueChanged = meta->indexOfSignal("valueChanged(QString)");
        // valueChanged(QString) wins over a NOTIFY signal, so one change is not heard through
        // both. An object with neither is followed only for its destruction.
        if (valueChanged >= 0) {
            level.usesValueChanged = true;
            level.connections.append(QObject::connect(object, meta->method(valueChanged), this, ownKeyChanged));
        } else if (const int index = meta->indexOfProperty(key.constData());
                   index >= 0 && meta->property(index).hasNotifySignal()) {
            const QMetaMethod notify = meta->property(index).notifySignal();
            level.notifySignal = notify.methodIndex();
            level.connections.append(QObject::connect(object, notify, this, ownNotified));
        }
        level.connections.append(QObject::connect(object, &QObject::destroyed, this, &Binding::objectDestroyed));
    }

    QString m_keyPath;
    QStringList m_keys;
    Callback m_callback;
    QPointer<QObject> m_root;
    std::vector<Level> m_levels;
    QVariant m_value;
};

KeyValueObservation::KeyValueObservation() = default;

KeyValueObservation::KeyValueObservation(QObject* root, const QString& keyPath, Callback callback, Options options)
{
    // A path such as "a..b" or "a." has an empty part and is refused. The token then stays without
    // a binding and answers as invalid.
    if (!root || keyPath.isEmpty() || keyPath.split(QLatin1Char('.')).contains(QString())) {
        qCWarning(lcFoundation, "Cannot observe key path \"%s\" on %s", qPrintable(keyPath),
                  root ? root->metaObject()->className() : "(null)");
        return;
    }
    // The binding has read its first value by the time the initial call is made, so the callback
    // gets the current one.
    m_binding = std::make_unique<Binding>(root, keyPath, std::move(callback));
    if (options.testFlag(Initial))
        m_binding->callInitial();
}

// These are defined here because unique_ptr needs the complete Binding to delete it. Moving a
// token into another ends the observation the other one held.
KeyValueObservation::KeyValueObservation(KeyValueObservation&&) noexcept = default;
KeyValueObservation& KeyValueObservation::operator=(KeyValueObservation&&) noexcept = default;
KeyValueObservation::~KeyValueObservation() = default;

void KeyValueObservation::invalidate()
{
    // After the reset the key path and value are empty too, and a second call does nothing.
    if (m_binding)
        m_binding->invalidate();
    m_binding.reset();
}

bool KeyValueObservation::isValid() const { return m_binding && m_binding->isValid(); }
QString KeyValueObservation::keyPath() const { return m_binding ? m_binding->keyPath() : QString(); }
QVariant KeyValueObservation::value() const { return m_binding ? m_binding->value() : QVariant(); }

#include "KeyValueObservation.moc"
